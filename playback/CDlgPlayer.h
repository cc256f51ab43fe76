// The player window (dialog 132), a child of the main window: it owns the
// engine, the playback session and every child shown over or around the
// video, and carries out what the session decides on them. The session's
// logic lives in PlaybackSession; this window is its thin layer of widgets.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Dialog.h"
#include "PictureVolumeState.h"
#include "PlayerView.h"

class CDlgPlayEndRec;

namespace zavo {

class CDlgBuffering;
class CDlgExtendHandle;
class CDlgInfoBar;
class CDlgPlayerSets;
class CDlgVolProp;
class CDlgVolume;
class CDlgPlayCtrl;
class CDlgTitleBar;
class CPlayerDlg;
class CPlayerEngine;
class CPlayerPane;
class PlaybackSession;
class PrerollPort;
class ScreenSaverInhibit;
class SourceServices;

// What the window that hosts the player gives it.
struct PlayerHost {
    WindowHandle mainWindow = 0;          // UM_COUNTER_CALL, UM_USAGE_EVENT, UM_FULL_SCREEN, ...
    WindowHandle library = 0;             // the play list's receiver (WM_USER+73, +74, +75)
    std::function<bool()> mainPanelOpen;  // either main-window panel is open
    std::function<bool()> leftPanelOpen;
    std::function<bool()> rightPanelOpen;
    // A message for the viewer; without it a message box opens (not modal).
    std::function<void(const std::string& utf8)> notice;
    // The screen-saver inhibit; without it the desktop's own (session bus).
    std::function<void(bool)> inhibit;
    // The open-file dialog's answer in UTF-8, "" when cancelled; without it
    // the system's file dialog runs.
    std::function<std::string()> chooseFile;
    // Makes the advertisement window (dialog 143) as a child of the player;
    // without it a stand-in reports "play" after prerollMs.
    std::function<PrerollPort*(Window* player)> makeAdvertisement;
    int prerollMs = 0;
    // The films of the control bar's marquee and the buffering overlay (web
    // views; tests without the web engine turn them off).
    bool marquee = true;
};

// UI thread only.
class CDlgPlayer : public Dialog, public PlayerView, public PictureVolumeView {
    Q_OBJECT
public:
    CDlgPlayer(QWidget* parent, PlayerHost host);
    ~CDlgPlayer() override;

    // Closing the player ends the program with exit code 0 through this hook
    // (a host installs it; tests destroy players without one).
    static void SetExitHook(std::function<void(int code)> hook);

    PlaybackSession& Session() { return *session_; }
    // The stamp, guard list, signer and relay of this player's requests.
    const SourceServices& Sources() const { return *sources_; }
    CPlayerEngine& Engine() { return *engine_; }
    CPlayerDlg* VideoArea() const { return video_; }
    CDlgTitleBar* TitleBar() const { return titleBar_; }
    // The main window's mini layout: the control bar offers "正常模式"
    // instead of "迷你模式".
    void SetMiniMode(bool mini);
    // The control bar's marquee film (hidden in the mini layout, shown in
    // full screen and the maximised mini layout).
    void ShowBanner(bool show);
    // The panel handles' arrows by the parity of the both-panels presses.
    void SetToggleDirection(bool odd);
    QWidget* Pane(PlayerPane pane) const;
    CDlgPlayCtrl* ControlBar() const { return controlBar_; }
    bool PlayButtonPauseImage() const { return PlayButtonShowsPause(); }
    const std::string& TimeTextShown() const { return timeText_; }
    QString TitleShown() const;
    QString InfoTextShown() const;

    // The picture and volume values (Conf.ini "MAIN" read at creation, written at
    // destruction).
    const PictureVolumeState& PictureVolume() const { return *pictureVolume_; }

    // PictureVolumeView
    void SetColor(int brightness, int contrast, int saturation) override;
    void SetVolumeWord(std::uint32_t word) override;
    void SetMuteButton(bool muted) override;
    bool MuteButton() const override;
    void MoveVolumeBar(int position, bool report) override;
    int VolumeBarPosition() const override;
    void SetSliders(int contrast, int brightness, int saturation) override;
    void MarkAspect(int aspect) override;
    void ShowSettings(bool show) override;
    bool SettingsShown() const override;

    // PlayerView
    void ShowPane(PlayerPane pane, bool show) override;
    bool IsPaneVisible(PlayerPane pane) const override;
    bool IsPlayerVisible() const override;
    bool IsPlayerActive() const override;
    void SetPlayButtonPause(bool pauseImage) override;
    bool PlayButtonShowsPause() const override;
    int SeekRange() const override;
    bool IsSeekDragging() const override;
    void SetSeekPositions(int played, int buffered) override;
    void SetSeekActive(bool active) override;
    bool IsSeekActive() const override;
    void SetTimeText(const std::string& utf8) override;
    void SetStatusText(const std::string& utf8) override;
    void SetTitle(const std::string& gbk) override;
    void SetInfoText(const std::string& utf8) override;
    void ClearVideo() override;
    void PlaceVideo(const VideoRect& rect) override;
    void SetRenderRatio(double ratio) override;
    VideoRect ClientRect() const override;
    void Repaint() override { Invalidate(); }
    void StartPreroll() override;
    void StopPreroll() override;
    void PausePreroll() override;
    void ResetPreroll() override;
    bool PrerollPlayed() const override;
    PrerollPort* Advertisement() const { return ad_; }
    LParam SendToMain(unsigned message, WParam wParam, LParam lParam) override;
    void PostToMain(unsigned message, WParam wParam, LParam lParam) override;
    LParam SendToLibrary(unsigned message, WParam wParam, LParam lParam) override;
    bool MainPanelOpen() const override;
    bool LeftPanelOpen() const override;
    bool RightPanelOpen() const override;
    bool PointerOverBars() const override;
    void UpdateCursor(bool show) override;
    void SettingsCommand(WParam command, LParam argument) override;
    void StepVolume(bool up) override;
    ChosenFile ChooseFile() override;
    void ShowNotice(const std::string& utf8) override;
    void SetTimer(int id, int ms) override { Window::SetTimer(static_cast<unsigned>(id), ms); }
    void KillTimer(int id) override { Window::KillTimer(static_cast<unsigned>(id)); }
    std::int64_t NowMs() const override;
    void SetInhibit(bool inhibit) override;
    void HandVideoToEndPanel(const PlayItem& video) override;

protected:
    // Activation of the window the player lies in reaches the player too.
    bool event(QEvent* event) override;

private:
    void CreateChildren();
    void LayoutChildren();
    void OnEngineNotice(WParam wParam, LParam lParam);

    PlayerHost host_;
    std::unique_ptr<SourceServices> sources_;
    std::unique_ptr<CPlayerEngine> engine_;
    std::unique_ptr<PlaybackSession> session_;

    Window* carousel_ = nullptr;  // CDlgLineLoop
    CDlgPlayEndRec* endPanel_ = nullptr;
    Window* failure_ = nullptr;
    CDlgBuffering* buffering_ = nullptr;
    CDlgPlayCtrl* controlBar_ = nullptr;
    CDlgExtendHandle* extendLeft_ = nullptr;
    CDlgExtendHandle* extendRight_ = nullptr;
    CDlgPlayerSets* settings_ = nullptr;
    CDlgInfoBar* infoBar_ = nullptr;
    CDlgTitleBar* titleBar_ = nullptr;
    Window* advertisement_ = nullptr;
    PrerollPort* ad_ = nullptr;              // null: the stand-in
    ScreenSaverInhibit* inhibit_ = nullptr;  // made on the first hold
    CPlayerDlg* video_ = nullptr;
    CDlgVolume* volume_ = nullptr;
    CDlgVolProp* volumeLabel_ = nullptr;
    Window* pauseOverlay_ = nullptr;

    bool nextEpisodeShown_ = false;
    bool timeTextShown_ = false;
    std::string timeText_;
    bool prerollPlayed_ = true;
    bool destroying_ = false;
    std::unique_ptr<PictureVolumeState> pictureVolume_;
};

}  // namespace zavo
