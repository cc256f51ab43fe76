// What the playback session does to the player window and its children, and
// what it sends to the main window and the library panel. CDlgPlayer carries
// it out on its windows; tests record it.
#pragma once

#include <cstdint>
#include <string>

#include "PlayRecords.h"
#include "WindowNotifier.h"

namespace zavo {

// The player's children the session shows and hides.
enum class PlayerPane {
    Carousel,
    EndPanel,
    Failure,
    Buffering,
    ControlBar,
    ExtendLeft,
    ExtendRight,
    InfoBar,
    TitleBar,
    Advertisement,
    PauseOverlay,
    NextEpisode,  // the control bar's next-episode button
    TimeText,     // the control bar's time text
};

// A rectangle in the player window's client coordinates.
struct VideoRect {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const VideoRect&) const = default;
};

class PlayerView {
public:
    virtual ~PlayerView() = default;

    virtual void ShowPane(PlayerPane pane, bool show) = 0;
    virtual bool IsPaneVisible(PlayerPane pane) const = 0;
    // The player window itself is visible (the player tab is the current view).
    virtual bool IsPlayerVisible() const = 0;
    // The window the player lies in is the active window.
    virtual bool IsPlayerActive() const = 0;

    // The control bar.
    virtual void SetPlayButtonPause(bool pauseImage) = 0;
    virtual bool PlayButtonShowsPause() const = 0;
    virtual int SeekRange() const = 0;
    virtual bool IsSeekDragging() const = 0;
    virtual void SetSeekPositions(int played, int buffered) = 0;
    virtual void SetSeekActive(bool active) = 0;
    virtual bool IsSeekActive() const = 0;
    virtual void SetTimeText(const std::string& utf8) = 0;
    virtual void SetStatusText(const std::string& utf8) = 0;

    // The title bar's title (GBK, as the records hold it) and the buffering
    // information bar's text.
    virtual void SetTitle(const std::string& gbk) = 0;
    virtual void SetInfoText(const std::string& utf8) = 0;

    // The video area: the clear-once flag set and a repaint; its placement and
    // the renderer's ratio (0 source, -1 fill).
    virtual void ClearVideo() = 0;
    virtual void PlaceVideo(const VideoRect& rect) = 0;
    virtual void SetRenderRatio(double ratio) = 0;
    virtual VideoRect ClientRect() const = 0;
    // Invalidates the whole player window.
    virtual void Repaint() = 0;

    // The advertisement window's four operations and its played flag.
    virtual void StartPreroll() = 0;
    virtual void StopPreroll() = 0;
    virtual void PausePreroll() = 0;
    virtual void ResetPreroll() = 0;
    virtual bool PrerollPlayed() const = 0;

    // Messages to the main window and the library panel.
    virtual LParam SendToMain(unsigned message, WParam wParam, LParam lParam) = 0;
    virtual void PostToMain(unsigned message, WParam wParam, LParam lParam) = 0;
    virtual LParam SendToLibrary(unsigned message, WParam wParam, LParam lParam) = 0;

    // The automatic hiding: a main-window panel is open (the normal layout
    // when neither full screen nor maximized), the pointer over the control
    // bar, the information bar or the title bar, and the cursor update.
    virtual bool MainPanelOpen() const = 0;
    virtual bool LeftPanelOpen() const = 0;
    virtual bool RightPanelOpen() const = 0;
    virtual bool PointerOverBars() const = 0;
    virtual void UpdateCursor(bool show) = 0;

    // The picture and volume settings' share of the commands: mute (4), cancel
    // (5), show or hide (7), and value changes of types 2 to 5; volume steps.
    virtual void SettingsCommand(WParam command, LParam argument) = 0;
    virtual void StepVolume(bool up) = 0;
    // The open-file dialog: nothing chosen, a path in the system code page, or
    // a path the system code page cannot hold (it is not played).
    struct ChosenFile {
        bool chosen = false;
        bool representable = true;
        std::string path;
    };
    virtual ChosenFile ChooseFile() = 0;

    // A message box for the viewer (UTF-8).
    virtual void ShowNotice(const std::string& utf8) = 0;
    // One-shot and repeating timers of the session (kSessionTimer*).
    virtual void SetTimer(int id, int ms) = 0;
    virtual void KillTimer(int id) = 0;
    // Monotonic milliseconds.
    virtual std::int64_t NowMs() const = 0;
    // The screen-saver inhibit: held while playing or buffering.
    virtual void SetInhibit(bool inhibit) = 0;
    // An http stream starts: the end-of-play panel takes the current video
    // and asks for its related videos.
    virtual void HandVideoToEndPanel(const PlayItem& video) { (void)video; }
};

}  // namespace zavo
