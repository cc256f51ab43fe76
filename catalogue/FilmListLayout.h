// Where the library panel puts its children for a client size, a view and whether the
// recommendation strip shows. No widgets: the panel applies it, tests read it.
#pragma once

#include <QRect>

enum class FilmListView { Library = 0, PlayList = 1, Search = 2 };

struct FilmListLayout {
    QRect searchBox, libraryTab, playListTab;
    QRect stripHolder;  // the 300 x 100 strip at the bottom left; empty when hidden
    QRect stripView;    // the browser inside the holder
    QRect liveTree, searchTree, filterBox, playListTree, toolbar;
    bool stripShown = false;

    // stripWanted: the recommendation-shown flag before this layout (the play list view
    // never shows the strip; the close click clears the flag).
    static FilmListLayout For(int width, int height, FilmListView view, bool stripWanted);
};
