#include "LiveLayout.h"

#include <cmath>

namespace zavo {

int StripOrigin(int width, int categories) {
    int used = kTabWidth * categories;
    return used < width ? (width - used) / 2 : 0;
}

int TabAt(int x, int width, int categories, double stripScroll) {
    double offset = x - StripOrigin(width, categories) + stripScroll;
    if (offset < 0)
        return -1;
    int tab = static_cast<int>(offset / kTabWidth);
    return tab < categories ? tab : -1;
}

int RowAt(double listScroll, int y) {
    if (y < kListTop)
        return -1;
    return static_cast<int>(std::floor((listScroll + y - kListTop) / kRowHeight));
}

std::vector<LiveRect> CarouselTileRects(int n, int width, int height) {
    std::vector<LiveRect> out;
    if (n <= 0)
        return out;
    int columns = (n + 1) / 2;
    LiveRect r{0, 0, 85, 115};
    for (int i = 0; i < n; ++i) {
        out.push_back(r);
        if (i == columns - 1) {
            r.x = 0;
            r.y = height / 2;
        } else {
            r.x += width / columns;
        }
    }
    return out;
}

int DotsOrigin(int width, int itemCount) {
    int x0 = (width - 27 * itemCount) / 2;
    if (width < 480)
        return x0 + 140;
    if (width < 800)
        return x0 + 55;
    if (width <= 900)
        return x0 - 95;
    return x0 - 320;
}

}  // namespace zavo
