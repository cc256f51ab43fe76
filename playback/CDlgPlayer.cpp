/*
 * Joins the playback session to the windows of the player. Window messages, timers and engine
 * notices go to PlaybackSession, which calls back through the view methods here to move, show and
 * fill the child windows. Picture and volume commands take a second path through
 * PictureVolumeState, whose results return to the session, the engine and the bars. Children,
 * engine, session and settings are built in that order, because each step uses the earlier ones.
 * All of this runs on the UI thread; engine threads get in only by a posted message.
 */
#include "CDlgPlayer.h"

#include <QEvent>
#include <QFileDialog>
#include <QMessageBox>
#include <chrono>
#include <cstring>
#include <initializer_list>

#include "CDlgBuffering.h"
#include "CDlgExtendHandle.h"
#include "CDlgInfoBar.h"
#include "CDlgLineLoop.h"
#include "CDlgPauseButton.h"
#include "CDlgPlayEndRec.h"
#include "CDlgPlayCtrl.h"
#include "CDlgPlayFailure.h"
#include "CDlgPlayerSets.h"
#include "CDlgTitleBar.h"
#include "CDlgVolProp.h"
#include "CDlgVolume.h"
#include "CPlayProgressCtrl.h"
#include "CPlayerDlg.h"
#include "CPlayerEngine.h"
#include "CPlayerPane.h"
#include "Messages.h"
#include "PlaybackSession.h"
#include "PlayerConfig.h"
#include "PlayerLayout.h"
#include "PlayerMessages.h"
#include "PrerollPort.h"
#include "ScreenSaverInhibit.h"
#include "ServiceSettings.h"
#include "SourceServices.h"
#include "StrCoding.h"
#include "TextCoding.h"
#include "VolumeModel.h"

namespace zavo {

namespace {

// What an engine thread tells the UI thread: wParam the generation, lParam
// the notice (bits 32 on), the width (16 to 31) and the height (0 to 15).
constexpr unsigned UM_PLAYER_ENGINE_NOTICE = WM_USER + 120;
// The stand-in advertisement's "play".
constexpr unsigned kTimerPrerollStandIn = 5;

// A function-local static is built on first use, so the hook can be set from another file's static
// initialisation.
std::function<void(int)>& ExitHook() {
    static std::function<void(int)> hook;
    return hook;
}

QString FromGbk(const std::string& gbk) {
    std::string utf8;
    StrCoding().GbkToUtf8(gbk.c_str(), static_cast<int>(gbk.size()), utf8);
    return QString::fromStdString(utf8);
}

// ChooseFile picks an entry by its place between the ";;" marks, so the order of the entries
// matters.
const char* const kOpenFileFilter =
    "WMV Files (*.wmv);;AVIFiles (*.avi);;Play Files(*.wmv,*.avi,*.mkv,*.rmvb,*.3gp,*.mpg) "
    "(*.wmv *.avi *.mkv *.rmvb *.3gp *.mpg);;All Files (*.*) (*)";

}  // namespace

void CDlgPlayer::SetExitHook(std::function<void(int)> hook) {
    ExitHook() = std::move(hook);
}

CDlgPlayer::CDlgPlayer(QWidget* parent, PlayerHost host)
    : Dialog(parent, Kind::Child, 132), host_(std::move(host)) {
    SetBackgroundColor(Qt::black);
    // The hour stamp and the guard list worker start with the sources.
    sources_ = std::make_unique<SourceServices>();
    // The engine below needs the handle of video_, so the children come first.
    CreateChildren();

    CPlayerEngine::Hooks hooks;
    // Reads session_ at the time of the call, not now: the session is made only after the engine,
    // as it takes a reference to it.
    hooks.volume = [this] { return session_->Volume(); };
    // The notice hook holds a plain handle instead of this, so an engine thread never touches the
    // widget.
    const WindowHandle self = Handle();
    hooks.notice = [self](EngineNotice notice, std::uint32_t generation, int w, int h) {
        // Packs three values into one 64-bit lParam. A 1920 × 1080 picture gives 0x07800438 in the
        // low 32 bits; each side keeps 16 bits, so 65536 would become 0.
        const LParam packed = (static_cast<LParam>(notice) << 32) |
                              (static_cast<LParam>(w & 0xFFFF) << 16) | (h & 0xFFFF);
        zavo::PostMessage(self, UM_PLAYER_ENGINE_NOTICE, generation, packed);
    };
    engine_ = std::make_unique<CPlayerEngine>(video_->Handle(), std::move(hooks));
    session_ = std::make_unique<PlaybackSession>(*engine_, sources_->Resolver(), *this);
    // The stored picture and volume settings: colours, volume, aspect.
    pictureVolume_ = std::make_unique<PictureVolumeState>(*this);
    // One stored configuration feeds two owners: colours and volume go to pictureVolume_, the
    // aspect to the session. The destructor gathers them again in the same way.
    const PlayerConfig config = PlayerConfig::Load();
    pictureVolume_->Load(config);
    // The settings are read back after Load and only the aspect is replaced, so whatever Load has
    // set in them stays.
    PictureSettings picture = session_->Picture();
    picture.aspect = config.scale;
    session_->SetPictureSettings(picture);

    for (unsigned message : {UM_PLAYER_FULL_SCREEN, UM_PLAYER_PLAY_PAUSE, UM_PLAYER_ASPECT,
                             UM_PLAYER_COMMAND, UM_PLAYER_SHOW_CONTROLS, UM_PLAYER_AD_EVENT,
                             UM_PLAYER_KEY, UM_PLAYER_PLAY_CAROUSEL, UM_PLAYER_RESUME}) {
        // The message is captured by value, as the loop variable is gone when the handler runs.
        // The session's result becomes the sender's answer.
        On(message,
           [this, message](WParam w, LParam l) { return session_->OnMessage(message, w, l); });
    }
    // The pop-up and its percent label are separate windows and must be shown and hidden together.
    On(UM_PLAYER_VOLUME_POPUP, [this](WParam show, LParam) {
        volume_->ShowWindow(show != 0);
        volumeLabel_->ShowWindow(show != 0);
    });
    On(UM_PLAYER_VOLUME_LABEL, [this](WParam knob, LParam percent) {
        volumeLabel_->SetPercent(static_cast<int>(percent));
        // While the knob moves, the label follows the knob value in the message; LayoutChildren
        // places it from the bar's position instead.
        const ControlRect r = VolumeLabelRect(width(), height(), static_cast<int>(knob), false);
        volumeLabel_->MoveWindow(r.x, r.y, r.width, r.height);
    });
    On(WM_MOUSEWHEEL, [this](WParam w, LParam) {
        // A wheel turn goes to the volume pop-up while it shows.
        if (!volume_->isHidden())
            volume_->WheelStep(WheelDelta(w));
    });
    On(UM_PLAYER_ENGINE_NOTICE, &CDlgPlayer::OnEngineNotice);
    OnCommand(kIdPlayerResumeButton, [this] { session_->SetPaused(false); });
    for (int id :
         {kSessionTimerTick, kSessionTimerClick, kSessionTimerAddress, kSessionTimerKeyRepeat}) {
        OnTimer(static_cast<unsigned>(id), [this, id] { session_->OnTimer(id); });
    }
    OnTimer(kTimerPrerollStandIn, [this] {
        Window::KillTimer(kTimerPrerollStandIn);
        // Set before the session is told, so that PrerollPlayed() already answers true inside that
        // call.
        prerollPlayed_ = true;
        session_->OnPrerollPlayed();
    });
    On(WM_SIZE, [this] {
        // The bars are placed first, then the session places the video area, then it hears of the
        // finished layout.
        LayoutChildren();
        session_->LayoutVideoArea();
        session_->OnLayoutChanged();
    });
    On(WM_SHOWWINDOW, [this](WParam shown, LParam) {
        if (shown)
            session_->OnLayoutChanged();
    });
    On(WM_MOUSEMOVE, [this](WParam, LParam l) {
        // A move over the player's own surface or its video area closes the
        // volume pop-up: it stays only over the mute column or itself.
        volume_->ShowWindow(false);
        volumeLabel_->ShowWindow(false);
        session_->OnMouseMove(XFromLParam(l), YFromLParam(l));
    });
    On(WM_LBUTTONDOWN, [this] { session_->OnClick(); });
    On(WM_LBUTTONDBLCLK, [this] { session_->OnDoubleClick(); });
    On(WM_KEYDOWN, [this](WParam key, LParam flags) {
        // Bit 30 of a key message's lParam is set when the key was already down, which marks
        // auto-repeat. The answer 1 tells the sender that the session used the key.
        return session_->OnKeyDown(static_cast<int>(key), (flags & (1 << 30)) != 0) ? 1 : 0;
    });
    On(WM_KEYUP, [this](WParam key, LParam) { session_->OnKeyUp(static_cast<int>(key)); });
    SwallowKeys({VK_ESCAPE, VK_SPACE, VK_UP});

    // Started last, so that the first tick finds everything built.
    Window::SetTimer(kSessionTimerTick, kTickMs);
}

CDlgPlayer::~CDlgPlayer() {
    // From here no renderer is made: the window may be going with its parent,
    // which can take no new children any more.
    destroying_ = true;
    Window::KillTimer(kSessionTimerTick);
    // Playback stops while the child windows still exist, because the session reports through
    // them.
    session_->StopPlayback(true, false);
    PlayerConfig config = pictureVolume_->Current();
    // The aspect lives in the session, not in pictureVolume_, so it is added before saving.
    config.scale = session_->Picture().aspect;
    config.Save();
    // The engine goes while the session its volume hook reads and the video window it was given
    // are still alive; Qt deletes the child windows only in the base destructor.
    engine_.reset();
    if (ExitHook())
        ExitHook()(0);
}

bool CDlgPlayer::event(QEvent* event) {
    // Qt hands the activation of a window to its visible widgets: the player
    // hears it whether it is the window itself or lies inside the main window.
    if (event->type() == QEvent::WindowActivate && session_)
        session_->OnActivated();
    if ((event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate) &&
        session_)
        session_->OnActivationChanged();
    return Dialog::event(event);
}

// Makes the child windows with this as Qt parent, which deletes them; the pointers kept here own
// nothing. It runs before engine_ and session_ exist and must not use them.
void CDlgPlayer::CreateChildren() {
    // In this order, so that the later ones lie above the earlier ones; the
    // video area goes to the bottom afterwards.
    carousel_ = new CDlgLineLoop(this, Handle());
    endPanel_ = new CDlgPlayEndRec(this, host_.mainWindow);
    failure_ = new CDlgPlayFailure(this, QString::fromStdString(Settings().portalHost));
    buffering_ = new CDlgBuffering(this, host_.marquee);
    PlayCtrlHost bar;
    bar.player = Handle();
    bar.mainWindow = host_.mainWindow;
    bar.marquee = host_.marquee;
    controlBar_ = new CDlgPlayCtrl(this, bar);
    extendLeft_ = new CDlgExtendHandle(this, true, host_.mainWindow);
    extendRight_ = new CDlgExtendHandle(this, false, host_.mainWindow);
    settings_ = new CDlgPlayerSets(this, Handle());
    infoBar_ = new CDlgInfoBar(this);
    titleBar_ = new CDlgTitleBar(this, host_.mainWindow);
    // With a factory, ad_ drives the preroll and supplies the window. Without one, ad_ stays null,
    // a plain pane is shown and a timer plays its part; the preroll methods test ad_ for this.
    if (host_.makeAdvertisement) {
        ad_ = host_.makeAdvertisement(this);
        advertisement_ = ad_->AdWindow();
    } else {
        auto* standIn =
            new CPlayerPane(this, kIdPlayerAd, QColor(255, 255, 255), QStringLiteral("广告"));
        standIn->SetLayeredAlpha(230);
        advertisement_ = standIn;
    }
    video_ = new CPlayerDlg(this);
    volume_ = new CDlgVolume(this, Handle());
    volumeLabel_ = new CDlgVolProp(this);
    pauseOverlay_ = new CDlgPauseButton(this);
    video_->SendToBottom();
    // These start hidden until something calls for them. The control bar, the title bar and the
    // extend handles stay as they are.
    for (Window* hidden : std::initializer_list<Window*>{carousel_, endPanel_, failure_, buffering_,
                                                         settings_, infoBar_, advertisement_,
                                                         volume_, volumeLabel_, pauseOverlay_})
        hidden->ShowWindow(false);
    LayoutChildren();
}

// Touches child windows only, since CreateChildren calls it before there is a session. The video
// area is left out: the session places it through PlaceVideo.
void CDlgPlayer::LayoutChildren() {
    const PlayerLayout l = LayoutPlayer(width(), height());
    const auto place = [](Window* w, const VideoRect& r) {
        w->MoveWindow(r.left, r.top, r.width, r.height);
    };
    place(controlBar_, l.controlBar);
    place(titleBar_, l.titleBar);
    place(infoBar_, l.infoBar);
    place(failure_, l.failure);
    place(buffering_, l.buffering);
    place(advertisement_, l.advertisement);
    place(pauseOverlay_, l.pauseOverlay);
    place(extendLeft_, l.extendLeft);
    place(extendRight_, l.extendRight);
    place(settings_, l.settings);
    const ControlRect popup = VolumePopupRect(width(), height());
    volume_->MoveWindow(popup.x, popup.y, popup.width, popup.height);
    const ControlRect label = VolumeLabelRect(width(), height(), volume_->Position(), true);
    volumeLabel_->MoveWindow(label.x, label.y, label.width, label.height);
    place(carousel_, l.carousel);
    place(endPanel_, l.endPanel);
}

// Each window returned here must be a Window, because ShowPane casts the result down without a
// check.
QWidget* CDlgPlayer::Pane(PlayerPane pane) const {
    switch (pane) {
        case PlayerPane::Carousel:
            return carousel_;
        case PlayerPane::EndPanel:
            return endPanel_;
        case PlayerPane::Failure:
            return failure_;
        case PlayerPane::Buffering:
            return buffering_;
        case PlayerPane::ControlBar:
            return controlBar_;
        case PlayerPane::ExtendLeft:
            return extendLeft_;
        case PlayerPane::ExtendRight:
            return extendRight_;
        case PlayerPane::InfoBar:
            return infoBar_;
        case PlayerPane::TitleBar:
            return titleBar_;
        case PlayerPane::Advertisement:
            return advertisement_;
        case PlayerPane::PauseOverlay:
            return pauseOverlay_;
        // These two are items inside the control bar, not windows of the player; ShowPane and
        // IsPaneVisible handle them before calling here.
        case PlayerPane::NextEpisode:
        case PlayerPane::TimeText:
            return nullptr;
    }
    return nullptr;
}

void CDlgPlayer::SetMiniMode(bool mini) {
    controlBar_->SetMiniMode(mini);
}

void CDlgPlayer::ShowBanner(bool show) {
    controlBar_->ShowBanner(show);
}

void CDlgPlayer::SetToggleDirection(bool odd) {
    extendLeft_->SetDirection(odd);
    extendRight_->SetDirection(odd);
}

void CDlgPlayer::ShowPane(PlayerPane pane, bool show) {
    if (pane == PlayerPane::NextEpisode) {
        // The wish is stored as well as applied, and IsPaneVisible answers from the stored value.
        nextEpisodeShown_ = show;
        if (QWidget* next = controlBar_->GetDlgItem(kIdPlayCtrlNext))
            next->setVisible(show);
        return;
    }
    if (pane == PlayerPane::TimeText) {
        timeTextShown_ = show;
        if (QWidget* time = controlBar_->GetDlgItem(kIdPlayCtrlTime))
            time->setVisible(show);
        return;
    }
    if (auto* w = static_cast<Window*>(Pane(pane))) {
        w->ShowWindow(show);
        // A shown pane also comes to the front, so the order of ShowPane calls decides which of
        // two overlapping panes is on top.
        if (show)
            w->raise();
    }
}

bool CDlgPlayer::IsPaneVisible(PlayerPane pane) const {
    if (pane == PlayerPane::NextEpisode)
        return nextEpisodeShown_;
    if (pane == PlayerPane::TimeText)
        return timeTextShown_;
    const QWidget* w = Pane(pane);
    // isHidden() looks at the pane's own state, so a pane counts as visible even while the whole
    // player is hidden; isVisible() would say no.
    return w && !w->isHidden();
}

bool CDlgPlayer::IsPlayerVisible() const {
    return isVisible();
}

bool CDlgPlayer::IsPlayerActive() const {
    return isActiveWindow();
}

void CDlgPlayer::SetPlayButtonPause(bool pauseImage) {
    controlBar_->SetPlayState(pauseImage);
}

bool CDlgPlayer::PlayButtonShowsPause() const {
    return controlBar_->PlayState();
}

int CDlgPlayer::SeekRange() const {
    return controlBar_->Progress()->Model().Range();
}

bool CDlgPlayer::IsSeekDragging() const {
    return controlBar_->Progress()->Model().Dragging();
}

void CDlgPlayer::SetSeekPositions(int played, int buffered) {
    // Mind the order of the two ints: played comes first in this method, buffered first in the
    // call.
    controlBar_->Progress()->SetPositions(buffered, played);
}

void CDlgPlayer::SetSeekActive(bool active) {
    controlBar_->Progress()->SetActive(active);
}

bool CDlgPlayer::IsSeekActive() const {
    return controlBar_->Progress()->Model().Active();
}

void CDlgPlayer::SetTimeText(const std::string& utf8) {
    timeText_ = utf8;
    controlBar_->SetTimeText(QString::fromStdString(utf8));
}

void CDlgPlayer::SetStatusText(const std::string& utf8) {
    controlBar_->SetStatusText(QString::fromStdString(utf8));
}

void CDlgPlayer::SetTitle(const std::string& gbk) {
    titleBar_->SetTitle(FromGbk(gbk));
}

QString CDlgPlayer::TitleShown() const {
    return titleBar_->Title();
}

void CDlgPlayer::SetInfoText(const std::string& utf8) {
    infoBar_->SetText(QString::fromStdString(utf8));
}

QString CDlgPlayer::InfoTextShown() const {
    return infoBar_->Text();
}

void CDlgPlayer::ClearVideo() {
    // The destructor stops playback after setting this flag, and clearing the picture then could
    // make a renderer in a window that is going away.
    if (destroying_)
        return;
    engine_->ClearPicture();
}

void CDlgPlayer::PlaceVideo(const VideoRect& r) {
    video_->MoveWindow(r.left, r.top, r.width, r.height);
    video_->ShowWindow(true);
}

void CDlgPlayer::SetRenderRatio(double ratio) {
    engine_->SetRatio(ratio);
}

VideoRect CDlgPlayer::ClientRect() const {
    return {0, 0, width(), height()};
}

void CDlgPlayer::StartPreroll() {
    if (ad_) {
        ad_->StartPreroll();
        return;
    }
    // The stand-in advertisement says "play" after its time.
    prerollPlayed_ = false;
    // Waits at least 10 ms: a prerollMs of 0 gives 10, 5000 stays 5000. The session thus hears of
    // the end from a later timer message, never from within this call.
    Window::SetTimer(kTimerPrerollStandIn, host_.prerollMs > 10 ? host_.prerollMs : 10);
}

void CDlgPlayer::StopPreroll() {
    if (ad_)
        ad_->StopPreroll();
    else
        Window::KillTimer(kTimerPrerollStandIn);
}

void CDlgPlayer::PausePreroll() {
    if (ad_)
        ad_->PausePreroll();
}

void CDlgPlayer::ResetPreroll() {
    if (ad_)
        ad_->ResetPreroll();
}

bool CDlgPlayer::PrerollPlayed() const {
    return ad_ ? ad_->Played() : prerollPlayed_;
}

// Waits for the main window's answer, while PostToMain only queues the message. With no main
// window the answer is 0.
LParam CDlgPlayer::SendToMain(unsigned message, WParam wParam, LParam lParam) {
    return host_.mainWindow ? zavo::SendMessage(host_.mainWindow, message, wParam, lParam) : 0;
}

void CDlgPlayer::PostToMain(unsigned message, WParam wParam, LParam lParam) {
    if (host_.mainWindow)
        zavo::PostMessage(host_.mainWindow, message, wParam, lParam);
}

LParam CDlgPlayer::SendToLibrary(unsigned message, WParam wParam, LParam lParam) {
    return host_.library ? zavo::SendMessage(host_.library, message, wParam, lParam) : 0;
}

bool CDlgPlayer::MainPanelOpen() const {
    // A host without this callback counts as having the panel closed; the left and right panels
    // follow the same rule.
    return host_.mainPanelOpen ? host_.mainPanelOpen() : false;
}

bool CDlgPlayer::LeftPanelOpen() const {
    return host_.leftPanelOpen ? host_.leftPanelOpen() : false;
}

bool CDlgPlayer::RightPanelOpen() const {
    return host_.rightPanelOpen ? host_.rightPanelOpen() : false;
}

bool CDlgPlayer::PointerOverBars() const {
    // A hidden bar does not count, wherever the pointer is.
    return (controlBar_->isVisible() && controlBar_->IsPointerOver()) ||
           (infoBar_->isVisible() && infoBar_->IsPointerOver()) ||
           (titleBar_->isVisible() && titleBar_->IsPointerOver());
}

void CDlgPlayer::UpdateCursor(bool show) {
    const Cursor shape = show ? Cursor::Arrow : Cursor::Hidden;
    SetCursorShape(shape);
    // The video area is a window with its own cursor and covers the player's surface, so both must
    // change together.
    video_->SetCursorShape(shape);
}

void CDlgPlayer::SettingsCommand(WParam command, LParam argument) {
    switch (command) {
        case kPlayerCommandMute:
            // The bar's mute button has flipped with its click.
            pictureVolume_->OnMute();
            return;
        case kPlayerCommandToggleSettings:
            pictureVolume_->OnToggleSettings();
            return;
        case kPlayerCommandCancelSettings:
            pictureVolume_->OnCancel();
            return;
        case kPlayerCommandValueChange:
            // The argument is the address of the sender's structure, which must stay alive until
            // this returns, so the command has to be sent rather than posted. A null address is
            // ignored.
            if (const auto* change = PointerFrom<const PlayerValueChange>(argument))
                pictureVolume_->OnValueChange(*change);
            return;
        default:
            return;
    }
}

void CDlgPlayer::SetColor(int brightness, int contrast, int saturation) {
    // The whole structure is replaced below, so it starts from the present one to keep the aspect.
    PictureSettings picture = session_->Picture();
    picture.brightness = brightness;
    picture.contrast = contrast;
    picture.saturation = saturation;
    session_->SetPictureSettings(picture);
    engine_->SetColor(brightness, contrast, saturation);
}

void CDlgPlayer::SetVolumeWord(std::uint32_t word) {
    // Only the low 16 bits count: 0x80008000 sets 32768.
    session_->SetVolume(static_cast<int>(word & 0xFFFF));
}

void CDlgPlayer::SetMuteButton(bool muted) {
    controlBar_->SetMuteState(muted);
}

bool CDlgPlayer::MuteButton() const {
    return controlBar_->MuteState();
}

// Moves the bar and, with report set, hands the new value to pictureVolume_ directly, just as a
// value-change command would.
void CDlgPlayer::MoveVolumeBar(int position, bool report) {
    volume_->MoveTo(position, false);
    if (report) {
        VolumeModel model;
        // Reads the position back from the bar, so the report matches what the bar holds rather
        // than what was asked for.
        model.SetPosition(volume_->Position());
        pictureVolume_->OnValueChange(model.Report());
    }
}

int CDlgPlayer::VolumeBarPosition() const {
    return volume_->Position();
}

void CDlgPlayer::SetSliders(int contrast, int brightness, int saturation) {
    settings_->SetSliders(contrast, brightness, saturation);
}

void CDlgPlayer::MarkAspect(int aspect) {
    settings_->MarkAspect(aspect);
}

void CDlgPlayer::ShowSettings(bool show) {
    settings_->ShowWindow(show);
}

bool CDlgPlayer::SettingsShown() const {
    return !settings_->isHidden();
}

void CDlgPlayer::StepVolume(bool up) {
    // A temporary model works out the step from the bar's position; the bar keeps the only lasting
    // value.
    VolumeModel model;
    model.SetPosition(volume_->Position());
    if (up)
        model.KeyUp();
    else
        model.KeyDown();
    MoveVolumeBar(model.Position(), true);
}

// Gives the path in GBK. A cancelled dialog returns before chosen is set; a name that GBK cannot
// hold returns with chosen true and representable false.
PlayerView::ChosenFile CDlgPlayer::ChooseFile() {
    QString path;
    if (host_.chooseFile) {
        path = QString::fromStdString(host_.chooseFile());
    } else {
        // Sections count from 0, so this preselects the third entry, "Play Files".
        QString selected = QString::fromLatin1(kOpenFileFilter).section(QStringLiteral(";;"), 2, 2);
        path = QFileDialog::getOpenFileName(this, QString(), QString(),
                                            QString::fromLatin1(kOpenFileFilter), &selected);
    }
    ChosenFile file;
    if (path.isEmpty())
        return file;
    file.chosen = true;
    std::string gbk(4096, '\0');
    if (!WideToOem(path.toStdU16String(), gbk.data(), gbk.size())) {
        file.representable = false;
        return file;
    }
    // Cuts the zero padding of the 4096-byte buffer. Left in, it would be converted too and the
    // comparison below would always fail.
    gbk.resize(std::strlen(gbk.c_str()));
    // "?" stands for what GBK lacks: such a name would reach another file.
    file.representable = FromGbk(gbk) == path;
    file.path = gbk;
    return file;
}

void CDlgPlayer::ShowNotice(const std::string& utf8) {
    if (host_.notice) {
        host_.notice(utf8);
        return;
    }
    auto* box = new QMessageBox(QMessageBox::Warning, QString(), QString::fromStdString(utf8),
                                QMessageBox::Ok, this);
    // open() returns at once, so the box outlives this call and has to delete itself when closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

std::int64_t CDlgPlayer::NowMs() const {
    // The steady clock does not jump when the system time is set. Its start is arbitrary, so only
    // differences between two values mean something.
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void CDlgPlayer::SetInhibit(bool inhibit) {
    if (host_.inhibit) {
        host_.inhibit(inhibit);
        return;
    }
    // Made on first use and kept as a child; a host with its own inhibit callback never gets here.
    if (!inhibit_)
        inhibit_ = new ScreenSaverInhibit(this);
    inhibit_->Set(inhibit);
}

void CDlgPlayer::HandVideoToEndPanel(const PlayItem& video) {
    endPanel_->RequestRelated(video);
}

// Undoes the packing of the notice hook: 0x07800438 in the low half gives 1920 and 1080 again.
void CDlgPlayer::OnEngineNotice(WParam wParam, LParam lParam) {
    const auto generation = static_cast<std::uint32_t>(wParam);
    const auto notice = static_cast<EngineNotice>(lParam >> 32);
    const int w = static_cast<int>((lParam >> 16) & 0xFFFF);
    const int h = static_cast<int>(lParam & 0xFFFF);
    // Every notice other than FirstPicture is taken for a missing sound device, so a new kind
    // needs its own branch here.
    if (notice == EngineNotice::FirstPicture)
        session_->OnFirstPicture(generation, w, h);
    else
        session_->OnSoundDeviceMissing(generation);
}

}  // namespace zavo
