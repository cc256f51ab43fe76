// What the search box tells the library panel (WM_USER = 0x400).
#pragma once

#include "Messages.h"

// wParam const QString* (the edit text, the box's): the text changed. The panel ignores it.
inline constexpr unsigned UM_SEARCH_TEXT = zavo::WM_USER + 32;
// wParam const QString* (the keyword, the box's), lParam the box's handle: search it and
// show the search view. The box stays busy until UM_SEARCH_FINISHED or UM_SEARCH_FAILED.
inline constexpr unsigned UM_SEARCH_START = zavo::WM_USER + 33;
// Nothing new to search: show the search view.
inline constexpr unsigned UM_SEARCH_SHOW = zavo::WM_USER + 34;
