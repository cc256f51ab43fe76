// The player window behind the main window's player port.
#pragma once

#include "PlayerPort.h"

namespace zavo {

class Window;

// Makes the player window (dialog 132) as a child of the main window; the port lives as
// long as the window. The panels are the main window's children found by id when asked.
PlayerPort* MakePlayerWindow(Window* mainWindow);

}  // namespace zavo
