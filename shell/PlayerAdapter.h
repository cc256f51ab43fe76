// The player window behind the main window's player port.
#pragma once

#include <QDBusConnection>

#include "PlayerPort.h"

namespace zavo {

class Window;

// Makes the player window (dialog 132) as a child of the main window; the port lives as
// long as the window. The panels are the main window's children found by id when asked.
// The desktop's media controls (MPRIS) reach the player on `bus` when it has one: their
// Raise brings the main window forward as a left click on the icon does, their Quit is the
// icon menu's "退出". They are released by StopForExit, before the player goes.
PlayerPort* MakePlayerWindow(Window* mainWindow,
                             const QDBusConnection& bus = QDBusConnection::sessionBus());

}  // namespace zavo
