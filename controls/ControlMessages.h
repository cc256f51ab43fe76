// Message numbers the skinned controls send to their owners.
#pragma once

#include "Messages.h"

// CMorvaneScrollBar2's position notice: wParam points to a float with the new position in
// items (valid during the call), lParam is the bar's handle.
inline constexpr unsigned UM_SCROLLBAR2_POSITION = zavo::WM_USER + 102;
// CButtonDUI's click notice, sent to the owner: wParam points to a DuiNotice (valid during
// the call), lParam 0.
inline constexpr unsigned UM_DUI_NOTICE = zavo::WM_USER + 500;
