// The video area of the player window (dialog 141): the renderer's surface
// fills it; it passes the pointer and keys on to the player window.
#pragma once

#include "Window.h"

namespace zavo {

// UI thread only.
class CPlayerDlg : public Window {
    Q_OBJECT
public:
    explicit CPlayerDlg(QWidget* parent);
};

}  // namespace zavo
