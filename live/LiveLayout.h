// Geometry the guide, the carousel and the end-of-play panel share with their
// tests: the strip's origin and tabs, the guide's rows, the carousel's tile
// rectangles and the panel's page dots. Plain C++; no widget.
#pragma once

#include <vector>

namespace zavo {

inline constexpr int kStripHeight = 29;  // category tabs, y 0..29
inline constexpr int kTabWidth = 66;
inline constexpr int kListTop = 65;  // header row y 29..65, rows below
inline constexpr int kRowHeight = 41;
inline constexpr int kHoverTop = 70;       // rows answer the pointer from here
inline constexpr int kBottomBand = 24;     // background band at the bottom
inline constexpr int kGuideBarWidth = 10;  // the vertical bar at the right edge

struct LiveRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const LiveRect&) const = default;
};

// x of the first tab: centred while the tabs take less than width.
int StripOrigin(int width, int categories);

// The tab under x (for a press inside the strip), or -1.
int TabAt(int x, int width, int categories, double stripScroll);

// The row under y of the list (from kListTop), or -1 above it.
int RowAt(double listScroll, int y);

// Tile rectangles of n entries in a carousel of width × height: ⌈n / 2⌉
// columns, 85 × 115 tiles, the second row at height / 2.
std::vector<LiveRect> CarouselTileRects(int n, int width, int height);

// x of the first page dot of the end-of-play panel for its width and item count.
int DotsOrigin(int width, int itemCount);

}  // namespace zavo
