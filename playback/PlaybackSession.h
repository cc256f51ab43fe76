// The playback session of the player window, without widgets: the four play
// requests, the overlays by engine state, pausing, stopping with the resume
// position, the pre-roll advertisement's steps, the once-a-second tick, the
// automatic hiding of the controls, clicks and keys. It drives the engine
// through PlaybackEngine and the windows through PlayerView; everything runs
// on the UI thread. Every start and every stop is a new generation; work the
// engine's threads report (the first picture, a missing sound device) arrives
// tagged with the generation of the start it came from, and work of any
// start but the current one is dropped.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "PlayRecords.h"
#include "PlayerMessages.h"
#include "PlayerView.h"

namespace zavo {

class PlaybackEngine;
class SourceResolver;

// Timers of the player window the session runs.
inline constexpr int kSessionTimerTick = 1;       // 1000 ms, the whole life of the window
inline constexpr int kSessionTimerClick = 2;      // 300 ms after a click: pause unless a double
inline constexpr int kSessionTimerAddress = 3;    // 500 ms before PlayAddress starts
inline constexpr int kSessionTimerKeyRepeat = 4;  // 100 ms while a player key is held
inline constexpr int kKeyRepeatMs = 100;
inline constexpr int kTickMs = 1000;
inline constexpr int kClickWaitMs = 300;
inline constexpr int kAddressWaitMs = 500;
// Ticks a pre-roll may run without its movie saying "play".
inline constexpr int kPrerollLimitTicks = 90;
// Ticks the controls stay after the last move.
inline constexpr int kCursorCountdown = 5;

inline constexpr const char* kNoSoundDeviceText = "请检查音频设备是否接入";

// The picture settings the first picture applies (Conf.ini "MAIN").
struct PictureSettings {
    int brightness = 0;
    int contrast = 0;
    int saturation = 0;
    int aspect = 1;
};

class PlaybackSession {
public:
    PlaybackSession(PlaybackEngine& engine, SourceResolver& resolver, PlayerView& view);

    // The play requests. False when refused (nothing changes).
    bool PlayChannel(const ChannelItem& channel);
    bool PlayCarouselChannel(const CarouselEntry& entry);
    bool PlayVideo(const PlayItem& video);
    bool PlayAddress(const std::string& address);

    void StopPlayback(bool keepPosition, bool repaint);
    void SetPaused(bool paused);
    void TogglePlayPause();
    void Restart();
    void SeekRelative(bool forward);
    void ShowControls();
    void ToggleFullScreen();
    void ShowOverlay(int mode);
    // Seeks an on-demand programme to a position in ms, kept within its
    // length; nothing for a live channel or while no length is known.
    void SeekTo(int ms);
    // Seeks of an on-demand programme (the viewer's controls, the stored
    // position at its first picture), counted with the last target, so a
    // watcher can tell a jump even when the programme ends before it looks.
    unsigned SeekCount() const { return seekCount_; }
    int LastSeekTargetMs() const { return lastSeekTargetMs_; }
    // The player was resized or shown: in the normal layout the control bar
    // and the title bar come back, unless only the right-hand panel is open.
    void OnLayoutChanged();

    // The player messages (UM_PLAYER_*) and their commands.
    LParam OnMessage(unsigned message, WParam wParam, LParam lParam);
    void OnCommand(WParam command, LParam argument);
    void OnValueChange(const PlayerValueChange& change);
    void OnTimer(int id);
    // The advertisement window's movie said "play": the programme resumes at once.
    void OnPrerollPlayed();

    // Input over the player window and the video area.
    void OnMouseMove(int x, int y);
    void OnClick();
    void OnDoubleClick();
    // A key press or release (VK_*); true when the session took it. The
    // window's own auto-repeat presses are ignored: a held player key repeats
    // on the session's 100 ms timer until it is released.
    bool OnKeyDown(int key, bool autoRepeat);
    void OnKeyUp(int key);
    // The player window was activated.
    void OnActivated();
    // The player's window became active or inactive: the screen-saver
    // inhibit follows at once.
    void OnActivationChanged();
    void SetPlayerKeysEnabled(bool enabled) { playerKeys_ = enabled; }

    // The current generation; the engine is given it with each start. The
    // reports of the engine's threads, moved to the UI thread by the window,
    // carry the generation of their start.
    std::uint32_t Generation() const { return generation_; }
    void OnFirstPicture(std::uint32_t generation, int width, int height);
    void OnSoundDeviceMissing(std::uint32_t generation);
    // On every resize of the player window.
    void LayoutVideoArea();
    void ApplyAspect(int mode);

    // The main window's view of the layout.
    void SetMaximized(bool maximized) { maximized_ = maximized; }
    bool IsFullScreen() const { return fullScreen_; }
    void SetShowPauseOverlay(bool show) { showPauseOverlay_ = show; }

    void SetPictureSettings(const PictureSettings& settings) { picture_ = settings; }
    const PictureSettings& Picture() const { return picture_; }
    // The volume word's low 16 bits (0 mute ... 65535); read by the sound path.
    void SetVolume(int volume) { volume_.store(volume); }
    int Volume() const { return volume_.load(); }

    int ItemKind() const { return itemKind_; }
    int PrerollCounter() const { return prerollCounter_; }
    bool FirstPictureSeen() const { return firstPictureSeen_; }
    bool Opening() const { return opening_; }
    const PlayItem& CurrentVideo() const { return video_; }
    // Counts the accepted play requests (0: none yet).
    std::uint64_t RequestCount() const { return requests_; }
    // The current request's title in the system code page (an address for
    // PlayAddress).
    const std::string& RequestTitle() const { return requestTitle_; }
    std::uint32_t PlayTime() const { return playTime_; }
    int CursorCountdown() const { return cursorCountdown_; }
    int VideoWidth() const { return videoWidth_; }
    int VideoHeight() const { return videoHeight_; }
    const VideoRect& VideoRectangle() const { return videoRect_; }

private:
    void SeekProgramme(int ms);
    bool Accept(std::optional<int> kind);
    void Begin(int kind);
    void ResolveAndStart();
    void StartWithTitle(const char* title, bool onDemand);
    void ShowRequestControls(bool onDemand);
    void NewGeneration();
    void ShowPane(PlayerPane pane, bool show) { view_.ShowPane(pane, show); }
    void HideIfVisible(PlayerPane pane);
    void ResetControlBar();
    void CountPlayTime();
    void ReportPlayTime();
    void EndPreroll();
    void FailPreroll();
    void TickPreroll();
    void TickState(int state);
    void TickAutoHide();
    void UpdateSeekBar();
    void WriteBufferingFigures();
    void ResumeOrPause();
    bool NormalLayout() const;
    void UpdateInhibit(int state);
    void UpdateCursor();
    void StartPrerollNow();
    void RestartBy(bool channelListFirst);
    void RunHeldKey();
    bool PlaysVideoRecord() const;

    PlaybackEngine& engine_;
    SourceResolver& resolver_;
    PlayerView& view_;

    int itemKind_ = 0;
    PlayItem video_{};
    // The live channel of the last request: copies, never the sender's record.
    std::optional<ChannelItem> channel_;
    std::optional<CarouselEntry> carousel_;
    bool fromChannelList_ = false;
    bool videoRequest_ = false;  // the request came as PlayVideo
    std::uint64_t requests_ = 0;
    std::string requestTitle_;
    int prerollCounter_ = 0;
    unsigned seekCount_ = 0;
    int lastSeekTargetMs_ = 0;
    bool opening_ = false;
    bool firstPictureSeen_ = false;
    bool played_ = false;
    // The current request found nothing to start: the failure screen stays.
    bool startFailed_ = false;
    std::uint32_t playTime_ = 0;
    std::int64_t startTick_ = 0;  // 0: not counting
    bool fullScreen_ = false;
    bool maximized_ = false;
    int cursorCountdown_ = kCursorCountdown;
    int infoBarHold_ = 0;
    bool showPauseOverlay_ = true;
    int videoWidth_ = 0;
    int videoHeight_ = 0;
    VideoRect videoRect_;
    PictureSettings picture_;
    std::atomic<int> volume_{32767};
    std::uint32_t generation_ = 0;
    // The generation that was told about a missing sound device.
    std::uint32_t soundNoticeGeneration_ = 0;
    bool clickPending_ = false;
    bool addressPending_ = false;
    bool playerKeys_ = false;
    int heldKey_ = 0;
    bool prerollShown_ = false;
    bool inhibited_ = false;
    int lastMoveX_ = -10000, lastMoveY_ = -10000;
};

}  // namespace zavo
