#include "CDlgPlayCtrl.h"

#include <algorithm>

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include "CPictureButton.h"
#include "CPlayProgressCtrl.h"
#include "ControlBarLayout.h"
#include "LayerWindowNotifier.h"
#include "MainWindowMessages.h"
#include "MovieHost.h"
#include "Painting.h"
#include "PlayCtrlMessages.h"
#include "PlayerMessages.h"
#include "ProgramEnvironment.h"
#include "SkinImage.h"

namespace zavo {
namespace {

constexpr unsigned kIdleTimer = 1;
constexpr int kIdleTimerMs = 3000;  // its ticks change nothing

QRect ToQRect(const ControlRect& r) {
    return QRect(r.x, r.y, r.width, r.height);
}

QLabel* MakeText(QWidget* parent, int id, const QString& text) {
    auto* label = new QLabel(text, parent);
    Window::SetControlIdOf(label, id);
    label->setFont(SkinFont(QStringLiteral("宋体"), 12));
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// The widest time text the bar shows ("hh:mm:ss/hh:mm:ss" in the widest digit;
// the trailing blank may be cut) in `font`.
int WidestTimeText(const QFont& font) {
    const QFontMetrics metrics(font);
    int widest = 0;
    for (QChar d = u'0'; d <= u'9'; d = QChar(d.unicode() + 1)) {
        const QString t = QString(QStringLiteral("dd:dd:dd/dd:dd:dd")).replace(u'd', d);
        widest = std::max(widest, metrics.horizontalAdvance(t));
    }
    return widest;
}

}  // namespace

QFont TimeTextFont(int width) {
    // The bar's 12-px face where its digits are narrow enough; where the face
    // resolves to a wider one, smaller sizes, then condensed letters.
    QFont font = SkinFont(QStringLiteral("宋体"), 12);
    for (int px = 12; px >= 9; --px) {
        font.setPixelSize(px);
        if (WidestTimeText(font) <= width)
            return font;
    }
    for (int stretch = 95; stretch >= 50; stretch -= 5) {
        font.setStretch(stretch);
        if (WidestTimeText(font) <= width)
            return font;
    }
    return font;
}

CDlgPlayCtrl::CDlgPlayCtrl(QWidget* parent, PlayCtrlHost host)
    : Window(parent, Kind::Child, kIdPlayerControlBar), host_(std::move(host)) {
    MakeStamp(StampPrecision::Hour, stamp_);
    SetToolTipColors(Qt::black, QColor(255, 0, 0));

    progress_ = new CPlayProgressCtrl(this);
    MakeButton(kIdPlayCtrlBack, QStringLiteral("快退"), "skin/快退.png", nullptr, false);
    MakeButton(kIdPlayCtrlForward, QStringLiteral("快进"), "skin/快进.png", nullptr, false);
    MakeButton(kIdPlayCtrlPlay, QStringLiteral("播放/暂停"), "skin/bot播放.png", "skin/暂停.png",
               false);
    MakeButton(kIdPlayCtrlStop, QStringLiteral("停止"), "skin/停止.png", nullptr, false);
    MakeButton(kIdPlayCtrlNext, QStringLiteral("下一集"), "skin/下一集.png", "skin/下一集hover.png",
               true);
    MakeButton(kIdPlayCtrlMute, QStringLiteral("音量"), "skin/音量.png", "skin/静音.png", false);
    MakeButton(kIdPlayCtrlDownload, QString(), nullptr, nullptr, false)->ShowWindow(false);
    MakeButton(kIdPlayCtrlOpen, QString(), nullptr, nullptr, false)->ShowWindow(false);
    MakeButton(kIdPlayCtrlSettings, QStringLiteral("画面设置"), "skin/设置.png", nullptr, false);
    MakeButton(kIdPlayCtrlFullScreen, QStringLiteral("全屏"), "skin/全屏.png", nullptr, false);
    MakeButton(kIdPlayCtrlMini, QStringLiteral("迷你模式"), "skin/Mini_NotSelected.png",
               "skin/Mini.png", true);
    MakeButton(kIdPlayCtrlNormal, QStringLiteral("正常模式"), "skin/Normol_notSelected.png",
               "skin/Normol.png", true)
        ->ShowWindow(false);

    time_ = MakeText(this, kIdPlayCtrlTime, QStringLiteral("00:00:00/00:00:00"));
    time_->setFont(TimeTextFont(ControlBarLayout::For(640, kPlayCtrlHeight).timeText.width));
    status_ = MakeText(this, kIdPlayCtrlStatus, QString());
    textLink_ = MakeText(this, kIdPlayCtrlTextLink, QStringLiteral("文字链广告"));
    textLink_->hide();

    if (host_.marquee) {
        // The marquee's page loads when the bar is first shown.
        auto* movie = new MovieHost(this);
        movie->SetLoadWhenShown(true);
        movie->LoadMovie(0, QStringLiteral("skin/Zavo走马灯.swf"));
        movie->Play();
        marquee_ = movie;
    } else {
        marquee_ = new QWidget(this);
    }
    SetControlIdOf(marquee_, kIdPlayCtrlMarquee);
    marquee_->setAttribute(Qt::WA_TransparentForMouseEvents);

    SetLayeredAlpha(kPlayCtrlAlpha);
    SetBackgroundColor(Qt::black);
    SwallowKeys({VK_RETURN, VK_ESCAPE, VK_SPACE});

    OnCommand(kIdPlayCtrlPlay, [this] {
        zavo::PostMessage(host_.mainWindow, UM_PLAYER_KEYS, 1, 0);
        Command(kPlayerCommandTogglePlay);
    });
    OnCommand(kIdPlayCtrlStop, [this] {
        zavo::PostMessage(host_.mainWindow, UM_PLAYER_KEYS, 1, 0);
        Command(kPlayerCommandStop);
    });
    OnCommand(kIdPlayCtrlNext, [this] { Command(kPlayerCommandNextEpisode); });
    OnCommand(kIdPlayCtrlMute, [this] { Command(kPlayerCommandMute); });
    OnCommand(kIdPlayCtrlDownload, [this] { Command(kPlayerCommandCancelSettings); });
    OnCommand(kIdPlayCtrlOpen, [this] { Command(kPlayerCommandOpenFile); });
    OnCommand(kIdPlayCtrlSettings, [this] { Command(kPlayerCommandToggleSettings); });
    OnCommand(kIdPlayCtrlFullScreen, [this] { Command(kPlayerCommandFullScreen); });
    OnCommand(kIdPlayCtrlBack, [this] { Command(kPlayerCommandSeek, 0); });
    OnCommand(kIdPlayCtrlForward, [this] { Command(kPlayerCommandSeek, 1); });
    OnCommand(kIdPlayCtrlMini,
              [this] { zavo::SendMessage(host_.mainWindow, UM_WINDOW_COMMAND, 4, 0); });
    OnCommand(kIdPlayCtrlNormal,
              [this] { zavo::SendMessage(host_.mainWindow, UM_WINDOW_COMMAND, 3, 0); });

    On(UM_PLAYCTRL_VALUE_CHANGE,
       [this](WParam w, LParam) { Command(kPlayerCommandValueChange, static_cast<LParam>(w)); });
    On(UM_PLAYCTRL_TEXT_LINKS, [this] { links_ = textLinks_.Lists(); });
    On(WM_MOUSEMOVE, [this](WParam, LParam l) { PointerAt(XFromLParam(l), YFromLParam(l)); });
    On(WM_LBUTTONDOWN, [this] { zavo::PostMessage(host_.mainWindow, UM_PLAYER_KEYS, 1, 0); });
    On(WM_MOUSEWHEEL,
       [this](WParam w, LParam l) { return zavo::SendMessage(host_.player, WM_MOUSEWHEEL, w, l); });
    On(WM_SIZE, [this] {
        LayOut();
        Invalidate();
        SetTimer(kIdleTimer, kIdleTimerMs);
    });
    OnTimer(kIdleTimer, [] {});

    LayOut();
    SetTimer(kIdleTimer, kIdleTimerMs);
    textLinks_.Start(host_.textLinkFile.empty() ? TextLinksPath(stamp_) : host_.textLinkFile,
                     host_.textLinkUrl.empty() ? TextLinksUrl() : host_.textLinkUrl,
                     &DefaultWindowNotifier(), Handle(), UM_PLAYCTRL_TEXT_LINKS);
}

CDlgPlayCtrl::~CDlgPlayCtrl() {
    ReleaseHandle();
}

CPictureButton* CDlgPlayCtrl::MakeButton(int id, const QString& tip, const char* normal,
                                         const char* second, bool secondIsHover) {
    auto* button = new CPictureButton(this, id);
    if (!tip.isEmpty())
        button->SetToolTipText(tip);
    QImage image;
    if (normal != nullptr && LoadSkinImage(SkinFile(QString::fromUtf8(normal)), image) == 0) {
        button->SetAllStateImages(image);
    }
    QImage other;
    if (second != nullptr && LoadSkinImage(SkinFile(QString::fromUtf8(second)), other) == 0) {
        if (secondIsHover) {
            button->SetStateImage(other, true, false);
            button->SetStateImage(other, true, true);
        } else {
            button->SetStateImage(other, false, true);
            button->SetStateImage(other, true, true);
        }
    }
    button->installEventFilter(this);
    return button;
}

CPictureButton* CDlgPlayCtrl::Button(int id) const {
    return Item<CPictureButton>(id);
}

void CDlgPlayCtrl::LayOut() {
    const int w = width();
    const int h = height();
    const ControlBarLayout l = ControlBarLayout::For(w, h);
    progress_->Resize(SeekDrawingLength(w), SeekRangeOf(w));
    progress_->MoveWindow(ToQRect(l.seekBar));
    auto place = [this](int id, const ControlRect& r) {
        if (QWidget* child = GetDlgItem(id))
            child->setGeometry(ToQRect(r));
    };
    place(kIdPlayCtrlBack, l.seekBack);
    place(kIdPlayCtrlForward, l.seekForward);
    place(kIdPlayCtrlPlay, l.playPause);
    place(kIdPlayCtrlStop, l.stop);
    place(kIdPlayCtrlNext, l.nextEpisode);
    place(kIdPlayCtrlTime, l.timeText);
    place(kIdPlayCtrlMute, l.mute);
    place(kIdPlayCtrlSettings, l.settings);
    place(kIdPlayCtrlMini, l.miniMode);
    place(kIdPlayCtrlNormal, l.normalMode);
    place(kIdPlayCtrlFullScreen, l.fullScreen);
    marquee_->setGeometry(ToQRect(l.marquee));
    // The status text has no place of its own in the table: after the time text.
    status_->setGeometry(l.marquee.x + l.marquee.width + 5, h - 23, 120, 16);
}

void CDlgPlayCtrl::PointerAt(int x, int y) {
    if (OverMuteColumn(x, y, width(), height())) {
        zavo::PostMessage(host_.player, UM_PLAYER_VOLUME_POPUP, 1, 0);
        if (QWidget* mute = GetDlgItem(kIdPlayCtrlMute))
            mute->setFocus(Qt::MouseFocusReason);
        zavo::PostMessage(host_.mainWindow, UM_PLAYER_KEYS, 1, 0);
    } else {
        zavo::PostMessage(host_.player, UM_PLAYER_VOLUME_POPUP, 0, 0);
    }
}

bool CDlgPlayCtrl::eventFilter(QObject* watched, QEvent* event) {
    // Moves over a button count as moves over the bar (the mute column lies on one).
    if (event->type() == QEvent::MouseMove) {
        auto* child = qobject_cast<QWidget*>(watched);
        auto* move = static_cast<QMouseEvent*>(event);
        if (child != nullptr) {
            const QPoint at = child->mapTo(this, move->position().toPoint());
            PointerAt(at.x(), at.y());
        }
    }
    return Window::eventFilter(watched, event);
}

void CDlgPlayCtrl::Command(WParam command, LParam argument) {
    zavo::SendMessage(host_.player, UM_PLAYER_COMMAND, command, argument);
}

void CDlgPlayCtrl::SetPlayState(bool pauseImage) {
    if (CPictureButton* b = Button(kIdPlayCtrlPlay)) {
        b->SetHovered(false);
        b->SetSelected(pauseImage);
        b->repaint();
    }
}

bool CDlgPlayCtrl::PlayState() const {
    const CPictureButton* b = Button(kIdPlayCtrlPlay);
    return b != nullptr && b->IsSelected();
}

void CDlgPlayCtrl::SetMuteState(bool muted) {
    if (CPictureButton* b = Button(kIdPlayCtrlMute)) {
        b->SetHovered(false);
        b->SetSelected(muted);
        b->repaint();
    }
}

bool CDlgPlayCtrl::MuteState() const {
    const CPictureButton* b = Button(kIdPlayCtrlMute);
    return b != nullptr && b->IsSelected();
}

void CDlgPlayCtrl::SetTimeText(const QString& text) {
    time_->setText(text);
}

QString CDlgPlayCtrl::TimeText() const {
    return time_->text();
}

void CDlgPlayCtrl::SetStatusText(const QString& text) {
    status_->setText(text);
}

QString CDlgPlayCtrl::StatusText() const {
    return status_->text();
}

void CDlgPlayCtrl::SetMiniMode(bool mini) {
    if (QWidget* b = GetDlgItem(kIdPlayCtrlMini))
        b->setVisible(!mini);
    if (QWidget* b = GetDlgItem(kIdPlayCtrlNormal))
        b->setVisible(mini);
}

bool CDlgPlayCtrl::MiniMode() const {
    const QWidget* normal = GetDlgItem(kIdPlayCtrlNormal);
    return normal != nullptr && !normal->isHidden();
}

void CDlgPlayCtrl::ShowBanner(bool show) {
    marquee_->setVisible(show);
}

bool CDlgPlayCtrl::BannerShown() const {
    return !marquee_->isHidden();
}

}  // namespace zavo
