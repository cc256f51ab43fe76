#include "CPlayerDlg.h"

#include "Messages.h"
#include "PlayerMessages.h"

namespace zavo {

CPlayerDlg::CPlayerDlg(QWidget* parent) : Window(parent, Kind::Child, kIdPlayerVideo) {
    SetBackgroundColor(Qt::black);
    // The pointer and the keys belong to the player window: positions in its
    // client coordinates.
    const auto forward = [this](unsigned message) {
        On(message, [this, message](WParam w, LParam l) {
            const QPoint at = mapToParent(QPoint(XFromLParam(l), YFromLParam(l)));
            return SendToParent(message, w, MakeLParam(at.x(), at.y()));
        });
    };
    for (unsigned message : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}) forward(message);
    On(WM_MOUSEWHEEL, [this](WParam w, LParam l) { return SendToParent(WM_MOUSEWHEEL, w, l); });
    On(WM_KEYDOWN, [this](WParam w, LParam l) { return SendToParent(WM_KEYDOWN, w, l); });
    On(WM_KEYUP, [this](WParam w, LParam l) { return SendToParent(WM_KEYUP, w, l); });
}

}  // namespace zavo
