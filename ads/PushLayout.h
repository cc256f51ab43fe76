// What the daily push window shows, without widgets: the texts and rectangles of its 31
// drawn elements built from the loaded items, and which item a point plays.
// Use: PushView v = BuildPushView(loader.Content());
//      element i shows v.texts[i] in v.rects[i]; PushItemAt(v, x, y) on a press.
#pragma once

#include <array>
#include <string>
#include <utility>

#include "PushLoader.h"

namespace zavo {

constexpr int kPushWidth = 313;
constexpr int kPushHeight = 246;
constexpr int kPushRows = 4;                        // rows below the top block
constexpr int kPushElementCount = 7 + 6 * kPushRows;  // in list order; the order is the identity
constexpr int kPushDragBandHeight = 39;             // a press above this moves the window

// The fixed elements.
enum PushElement : int {
    kPushBackground = 0,
    kPushClose = 1,
    kPushHeading = 2,
    kPushPicture = 3,
    kPushTitle = 4,
    kPushDescFirst = 5,
    kPushDescSecond = 6,
};
// The six elements of each row.
enum PushRowColumn : int {
    kPushRowCategory = 0,
    kPushRowBar = 1,
    kPushRowFlagNew = 2,    // a flag holding "新"
    kPushRowFlagHot = 3,    // else one holding "热"
    kPushRowFlagOther = 4,  // else any other flag
    kPushRowDesc = 5,
};
constexpr int PushRowElement(int row, int column) { return 7 + 6 * row + column; }
// The top of row r.
constexpr int PushRowTop(int row) { return 154 + 22 * row; }

// (left, top)-(right, bottom), right and bottom outside; no width when right == left.
struct PushRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool operator==(const PushRect& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

struct PushView {
    std::array<std::string, kPushElementCount> texts;  // UTF-8; "" shows nothing
    std::array<PushRect, kPushElementCount> rects;     // rows not filled stay empty
    std::string picture;  // the picture file of item 0, "" for none
    int filledRows = 0;   // item count - 1, at least 0
};

// The elements as created, before any content: the fixed texts and rectangles of 0 to 6, the
// rows' placeholder category "电视剧" and no row laid out.
PushView InitialPushView();
// The content of the items laid out over the initial view.
PushView BuildPushView(const PushContent& content);

// "a  b" for a text of exactly two characters, else the text unchanged.
std::string SpacedCategory(const std::string& utf8);
// The desc of item 0 trimmed and split at its first "/" into its two trimmed halves.
std::pair<std::string, std::string> SplitPushDesc(const std::string& utf8);

// The item a press at (x, y) plays: 0 over elements 3 to 6, r + 1 over the desc of filled
// row r; -1 elsewhere. The hand cursor shows exactly where this is not -1.
int PushItemAt(const PushView& view, int x, int y);

}  // namespace zavo
