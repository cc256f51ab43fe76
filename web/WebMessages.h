// Messages the browser windows send to their parents.
#pragma once

#include "Messages.h"

// CExplorer1 to the library panel: a press in the close band of the
// recommendation browser (wParam, lParam 0).
inline constexpr unsigned UM_EXPLORER_CLOSE = zavo::WM_USER + 27;
