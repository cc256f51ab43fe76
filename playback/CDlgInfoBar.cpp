#include "CDlgInfoBar.h"

#include <QPainter>

#include "CPictureButton.h"
#include "Messages.h"
#include "Painting.h"
#include "PlayerMessages.h"
#include "ProgramEnvironment.h"
#include "SkinImage.h"

namespace zavo {

namespace {

constexpr int kIdStatus = 1057;
constexpr int kIdClose = 1002;
constexpr unsigned kTimerSpinner = 1;
constexpr int kSpinnerMs = 100;

}  // namespace

CDlgInfoBar::CDlgInfoBar(QWidget* parent) : Window(parent, Kind::Child, kIdPlayerInfoBar) {
    SetBackgroundColor(QColor(14, 12, 13));
    SetLayeredAlpha(150);
    LoadSkinImage(SkinFile(QStringLiteral("skin/缓冲.png")), spinner_);
    // "状态" and "关闭" exist but stay hidden; the close button hides the bar.
    auto* status = new CPictureButton(this, kIdStatus);
    status->MoveWindow(3, 8, 18, 18);
    status->ShowWindow(false);
    auto* close = new CPictureButton(this, kIdClose);
    QImage closeImage;
    LoadSkinImage(SkinFile(QStringLiteral("skin/关闭进度条.png")), closeImage);
    close->SetAllStateImages(closeImage);
    close->ShowWindow(false);
    OnCommand(kIdClose, [this] { ShowWindow(false); });
    On(WM_SIZE, [this, close] { close->MoveWindow(width() - 30, 10, 20, 20); });
    On(WM_SHOWWINDOW, [this](WParam shown, LParam) {
        if (shown)
            SetTimer(kTimerSpinner, kSpinnerMs);
        else
            KillTimer(kTimerSpinner);
    });
    OnTimer(kTimerSpinner, [this] {
        angle_ = angle_ + 10 >= 360 ? 0 : angle_ + 10;
        Invalidate();
    });
}

void CDlgInfoBar::SetText(const QString& text) {
    if (text == text_)
        return;
    text_ = text;
    Invalidate();
}

void CDlgInfoBar::OnPaint(QPainter& painter, const QRegion&) {
    if (!spinner_.isNull()) {
        const QSize size = LogicalSize(spinner_);
        const QPointF centre(size.width() / 2.0 + 8, size.width() / 2.0 + 8);
        painter.save();
        painter.translate(centre);
        painter.rotate(angle_);
        DrawImageStretched(
            painter, QRect(-size.width() / 2, -size.height() / 2, size.width(), size.height()),
            spinner_);
        painter.restore();
    }
    DrawTextIn(painter, QRect(35, 10, width() - 40, height() - 14), text_,
               SkinFont(QStringLiteral("新宋体"), 12), QColor(255, 255, 255));
}

}  // namespace zavo
