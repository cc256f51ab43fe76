// Messages the library panel's small widgets receive from their own pop-ups (WM_USER = 0x400).
// The panel's own numbers are in FilmListMessages.h, the search box's answers in
// SearchBoxMessages.h.
#pragma once

#include "Messages.h"

// To the filter box from its list as it hides: wParam const QString* (the list's), the
// pending choice, empty when none.
inline constexpr unsigned UM_FILTER_LIST_CHOICE = zavo::WM_USER + 40;
// To the toolbar: an order was clicked in the play-order choice, wParam 0, 1 or 2.
inline constexpr unsigned UM_ORDER_CHOSEN = zavo::WM_USER + 62;
// To the toolbar: a row of the clear choice was clicked, wParam 0 or 1.
inline constexpr unsigned UM_CLEAR_CHOSEN = zavo::WM_USER + 72;
// To the search box: wParam const QString*, put into the edit with the caret at the end.
inline constexpr unsigned UM_SEARCH_SET_TEXT = zavo::WM_USER + 120;
