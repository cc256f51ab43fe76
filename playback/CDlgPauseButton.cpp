#include "CDlgPauseButton.h"

#include <QPainter>

#include "Messages.h"
#include "Painting.h"
#include "PlayerMessages.h"
#include "ProgramEnvironment.h"
#include "SkinImage.h"

namespace zavo {

CDlgPauseButton::CDlgPauseButton(QWidget* parent)
    : Window(parent, Kind::Child, kIdPlayerPauseOverlay) {
    LoadSkinImage(SkinFile(QStringLiteral("skin/暂停d.png")), normal_);
    LoadSkinImage(SkinFile(QStringLiteral("skin/暂停-hover.png")), hover_);
    On(WM_MOUSEMOVE, [this] {
        TrackMouse();
        if (!hovered_) {
            hovered_ = true;
            Invalidate();
        }
    });
    On(WM_MOUSELEAVE, [this] {
        hovered_ = false;
        Invalidate();
    });
    On(WM_LBUTTONDOWN, [this] { PostToParent(UM_PLAYER_RESUME); });
}

void CDlgPauseButton::OnPaint(QPainter& painter, const QRegion&) {
    const QImage& picture = hovered_ && !hover_.isNull() ? hover_ : normal_;
    if (!picture.isNull())
        DrawImageStretched(painter, rect(), picture);
}

}  // namespace zavo
