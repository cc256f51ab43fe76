/*
 * Shows the network-error card with three picture buttons: one sends a player command to the
 * parent, the other two open portal pages in the browser.
 */
#include "CDlgPlayFailure.h"

#include <QPainter>

#include "CPictureButton.h"
#include "Messages.h"
#include "Painting.h"
#include "PlayerMessages.h"
#include "ProgramEnvironment.h"
#include "ShellOpen.h"
#include "SkinImage.h"

namespace zavo {

namespace {

constexpr int kIdRefresh = 1002;
constexpr int kIdHome = 1003;
constexpr int kIdFeedback = 1004;

// Uses one picture for all button states. The button is a Qt child of parent, which deletes it, so
// callers may ignore the returned pointer.
CPictureButton* MakeButton(Window* parent, int id, const char* image, const QRect& at,
                           const QString& tip) {
    auto* button = new CPictureButton(parent, id);
    QImage picture;
    LoadSkinImage(SkinFile(QString::fromUtf8(image)), picture);
    button->SetAllStateImages(picture);
    button->SetHandCursor(true);
    button->setToolTip(tip);
    button->MoveWindow(at);
    return button;
}

}  // namespace

CDlgPlayFailure::CDlgPlayFailure(QWidget* parent, const QString& portalHost)
    : Window(parent, Kind::Child, kIdPlayerFailure) {
    SetBackgroundColor(QColor(40, 40, 44));
    LoadSkinImage(SkinFile(QStringLiteral("skin/网络出错背景.png")), background_);
    MakeButton(this, kIdRefresh, "skin/重新播放.png", QRect(98, 60, 47, 12),
               QStringLiteral("刷新页面"));
    MakeButton(this, kIdHome, "skin/首页看看.png", QRect(230, 60, 47, 13),
               QStringLiteral("首页看看"));
    MakeButton(this, kIdFeedback, "skin/反馈我们.png", QRect(167, 115, 60, 12),
               QStringLiteral("反馈我们"));
    // The overlay does not touch playback itself; the parent must handle UM_PLAYER_COMMAND.
    OnCommand(kIdRefresh, [this] { SendToParent(UM_PLAYER_COMMAND, kPlayerCommandTogglePlay, 0); });
    // The host is captured by value because the constructor's reference may be gone by the time of
    // a click.
    OnCommand(kIdHome, [portalHost] { ShellOpenUrl(QStringLiteral("http://") + portalHost); });
    OnCommand(kIdFeedback, [portalHost] {
        ShellOpenUrl(QStringLiteral("http://") + portalHost +
                     QStringLiteral("/member/index.php/Feel/feedback"));
    });
}

void CDlgPlayFailure::OnPaint(QPainter& painter, const QRegion&) {
    // Without the image, only the background colour set in the constructor remains behind the
    // buttons.
    if (!background_.isNull())
        DrawImage(painter, QPoint(0, 0), background_);
}

}  // namespace zavo
