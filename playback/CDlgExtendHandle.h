// A panel handle at the player's left or right edge (dialogs 160 and 161):
// one button that asks the main window to open or close its panel on that
// side; its arrow points the way the panel would move.
#pragma once

#include "Window.h"

class CPictureButton;

namespace zavo {

// UI thread only.
class CDlgExtendHandle : public Window {
    Q_OBJECT
public:
    // left: the library panel's handle (UM_TOGGLE_LEFT), else the right panel's.
    CDlgExtendHandle(QWidget* parent, bool left, WindowHandle mainWindow);
    // The arrow's direction by the parity of the both-panels presses.
    void SetDirection(bool odd);
    bool PointsLeft() const { return pointsLeft_; }

private:
    void LoadArrow();

    bool left_;
    bool pointsLeft_;
    WindowHandle main_;
    CPictureButton* button_ = nullptr;
};

}  // namespace zavo
