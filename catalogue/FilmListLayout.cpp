#include "FilmListLayout.h"

namespace {
constexpr int kStripWidth = 300;
constexpr int kStripHeight = 100;
constexpr int kTreesTop = 68;
constexpr int kStripBand = 110;  // left free under the trees while the strip shows
}  // namespace

FilmListLayout FilmListLayout::For(int w, int h, FilmListView view, bool stripWanted) {
    FilmListLayout l;
    l.searchBox = QRect(1, 0, w - 2, 29);
    l.libraryTab = QRect(1, 30, w / 2 - 1, 35);
    l.playListTab = QRect(w / 2 + 1, 30, w / 2 - 1, 35);
    l.stripShown = view != FilmListView::PlayList && stripWanted;
    if (l.stripShown) {
        // The page's strip is the part (12, 17)-(312, 117) of a view (w + 41) x 138; the
        // holder shows exactly that part, so no mask is needed.
        l.stripHolder = QRect(0, h - kStripHeight, kStripWidth, kStripHeight);
        l.stripView = QRect(-12, -17, w + 41, 138);
    }
    const int treeHeight = l.stripShown ? h - kTreesTop - kStripBand : h - kTreesTop;
    l.liveTree = QRect(0, kTreesTop, w, treeHeight);
    l.searchTree = l.liveTree;
    l.filterBox = QRect((w - 270) / 2, kTreesTop, 270, 25);
    l.playListTree = QRect(0, 96, w, h - 130);
    l.toolbar = QRect(1, h - 31, w - 2, 30);
    return l;
}
