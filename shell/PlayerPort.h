// What the main window asks of the player window: the narrow port CZavoDlg reaches the
// player through, so the shell runs with a stand-in until the player window is in.
#pragma once

struct ChannelItem;
struct PlayItem;

namespace zavo {

class Window;

// The player's children the main window shows and hides (the minimise memory keeps them).
enum class PlayerPart { LeftToggle, RightToggle, ControlBar, InfoBar1, InfoBar2 };

// UI thread only.
class PlayerPort {
public:
    virtual ~PlayerPort() = default;

    virtual Window* PlayerWindow() = 0;

    // The record is the main window's own copy; it outlives the call until the next play.
    virtual void PlayChannel(const ChannelItem& channel) = 0;
    virtual void PlayVideo(const PlayItem& video) = 0;
    // 1 a live channel, 2 an on-demand video, 0 nothing played yet.
    virtual int ItemKind() const = 0;

    virtual void ShowOverlays(bool show) = 0;
    virtual void HidePauseWindow() = 0;
    // Hiding into the tray pauses without showing the pause overlay.
    virtual void SetPauseOverlayAllowed(bool allowed) = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual bool IsPaused() const = 0;

    virtual void SetMini(bool mini) = 0;
    virtual bool IsFullScreen() const = 0;
    virtual void LeaveFullScreen() = 0;

    virtual bool IsPartVisible(PlayerPart part) const = 0;
    virtual void ShowPart(PlayerPart part, bool show) = 0;
    virtual void ShowBanner(bool show) = 0;
    // Direction images of the two panel toggles, by the parity of the both-panels presses.
    virtual void SetToggleDirection(bool odd) = 0;
    virtual void SetTopMostShown(bool topMost) = 0;  // the second information bar's button
    // UM_SWITCH_END_PANEL: the carousel for a live item, the end-of-play panel for a video.
    virtual void ShowEndPanel(bool show) = 0;

    // Full-screen keys.
    virtual void SeekBack() = 0;  // the player's key command 1
    virtual void SeekForward15() = 0;
    virtual void VolumeUp() = 0;
    virtual void VolumeDown() = 0;

    // The exit path: stop playing (the resume position reaches the play list) and save
    // the player's settings.
    virtual void StopForExit() = 0;
};

}  // namespace zavo
