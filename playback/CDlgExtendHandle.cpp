#include "CDlgExtendHandle.h"

#include "CPictureButton.h"
#include "MainWindowMessages.h"
#include "Messages.h"
#include "PlayerMessages.h"
#include "ProgramEnvironment.h"
#include "SkinImage.h"

namespace zavo {

CDlgExtendHandle::CDlgExtendHandle(QWidget* parent, bool left, WindowHandle mainWindow)
    : Window(parent, Kind::Child, left ? kIdPlayerExtendLeft : kIdPlayerExtendRight),
      left_(left),
      pointsLeft_(left),
      main_(mainWindow) {
    SetBackgroundColor(QColor(40, 40, 40));
    const int id = left ? kIdToggleLeftButton : kIdToggleRightButton;
    button_ = new CPictureButton(this, id);
    button_->SetStretch(true);
    button_->SetHandCursor(true);
    LoadArrow();
    OnCommand(id, [this] {
        if (main_)
            zavo::SendMessage(main_, left_ ? UM_TOGGLE_LEFT : UM_TOGGLE_RIGHT, 0, 0);
    });
    On(WM_SIZE, [this] { button_->MoveWindow(0, 0, width(), height()); });
}

void CDlgExtendHandle::SetDirection(bool odd) {
    pointsLeft_ = odd ? !left_ : left_;
    LoadArrow();
}

void CDlgExtendHandle::LoadArrow() {
    QImage arrow;
    LoadSkinImage(SkinFile(pointsLeft_ ? QStringLiteral("skin/伸缩-左.png")
                                       : QStringLiteral("skin/伸缩-右.png")),
                  arrow);
    button_->SetAllStateImages(arrow);
}

}  // namespace zavo
