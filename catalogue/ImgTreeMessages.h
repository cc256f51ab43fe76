// What an image tree (CImgTreeCtrl) tells its owner, and the owner's answers.
#pragma once

#include "Messages.h"

// wParam: the item; lParam: a QPainter* clipped to the item's full row. The owner paints
// the row over the tree's own drawing; the painter stays the tree's.
inline constexpr unsigned UM_TREE_DRAW_ITEM = zavo::WM_USER + 512;
// wParam: the item; lParam: the tree's handle. Left press outside the expand mark;
// non-zero answer: handled (the tree only takes the focus).
inline constexpr unsigned UM_TREE_CLICK = zavo::WM_USER + 513;
// wParam: the item; lParam: the tree's handle. Non-zero answer: handled.
inline constexpr unsigned UM_TREE_DBLCLICK = zavo::WM_USER + 514;
// wParam: the item under the pointer (0: none); lParam: the tree's handle. The pointer
// rested 10 ms.
inline constexpr unsigned UM_TREE_HOVER = zavo::WM_USER + 515;
// lParam: the tree's handle. The pointer moved over no item.
inline constexpr unsigned UM_TREE_HOVER_NONE = zavo::WM_USER + 516;
// wParam: the item; lParam: the tree's handle. The tree is about to expand the item on
// its own (a click on the mark or a double click), before the rows appear.
inline constexpr unsigned UM_TREE_EXPANDING = zavo::WM_USER + 517;
// wParam: the item under the pointer (0: none); lParam: the pointer in the owner's
// client coordinates (MakeLParam). A right button release in the tree.
inline constexpr unsigned UM_TREE_RCLICK = zavo::WM_USER + 518;
