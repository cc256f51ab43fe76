// Messages the control bar (dialog 145) and the picture settings dialog (142)
// receive from their own children and workers.
#pragma once

#include "Messages.h"

// wParam points to a PlayerValueChange (valid during the call): forwarded to
// the player as UM_PLAYER_COMMAND kPlayerCommandValueChange.
inline constexpr unsigned UM_PLAYCTRL_VALUE_CHANGE = zavo::WM_USER + 100;
// No parameters, posted by the text-link worker: the lists are ready.
inline constexpr unsigned UM_PLAYCTRL_TEXT_LINKS = zavo::WM_USER + 101;
