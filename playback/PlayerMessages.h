// Messages the player window CDlgPlayer (dialog 132) receives, the commands of
// UM_PLAYER_COMMAND and the value change record. Its children (control bar, picture
// settings, volume pop-up, failure and pause overlays, advertisement window, carousel)
// include this header to talk to it.
#pragma once

#include <cstdint>

#include "Messages.h"

// No parameters: toggle full screen.
inline constexpr unsigned UM_PLAYER_FULL_SCREEN = zavo::WM_USER + 11;
// No parameters: engine paused resumes; playing or buffering pauses; otherwise nothing.
inline constexpr unsigned UM_PLAYER_PLAY_PAUSE = zavo::WM_USER + 12;
// wParam 1 to 4: the aspect mode (kAspect*).
inline constexpr unsigned UM_PLAYER_ASPECT = zavo::WM_USER + 13;
// wParam a command (kPlayerCommand*), lParam its argument.
inline constexpr unsigned UM_PLAYER_COMMAND = zavo::WM_USER + 14;
// No parameters: bring back the control bar and its companions.
inline constexpr unsigned UM_PLAYER_SHOW_CONTROLS = zavo::WM_USER + 15;
// wParam kAdEvent*: from the advertisement window.
inline constexpr unsigned UM_PLAYER_AD_EVENT = zavo::WM_USER + 16;
// wParam kPlayerKey*: a player key, only while a window of this program has the focus.
inline constexpr unsigned UM_PLAYER_KEY = zavo::WM_USER + 20;
// wParam points to the carousel entry (valid during the call). Sent by the carousel.
inline constexpr unsigned UM_PLAYER_PLAY_CAROUSEL = zavo::WM_USER + 21;
// wParam non-zero shows the volume pop-up and its label, 0 hides them.
inline constexpr unsigned UM_PLAYER_VOLUME_POPUP = zavo::WM_USER + 25;
// wParam the volume knob's height, lParam the volume in percent.
inline constexpr unsigned UM_PLAYER_VOLUME_LABEL = zavo::WM_USER + 26;
// No parameters: resume play. Sent by the pause overlay.
inline constexpr unsigned UM_PLAYER_RESUME = zavo::WM_USER + 32;

// wParam of UM_PLAYER_COMMAND.
inline constexpr zavo::WParam kPlayerCommandTogglePlay = 1;
inline constexpr zavo::WParam kPlayerCommandStop = 2;
inline constexpr zavo::WParam kPlayerCommandNextEpisode = 3;
inline constexpr zavo::WParam kPlayerCommandMute = 4;
inline constexpr zavo::WParam kPlayerCommandCancelSettings = 5;
inline constexpr zavo::WParam kPlayerCommandOpenFile = 6;
inline constexpr zavo::WParam kPlayerCommandToggleSettings = 7;
inline constexpr zavo::WParam kPlayerCommandFullScreen = 8;
inline constexpr zavo::WParam kPlayerCommandValueChange = 9;  // lParam: PlayerValueChange*
inline constexpr zavo::WParam kPlayerCommandSeek = 10;        // lParam non-zero: forward
inline constexpr zavo::WParam kPlayerCommandRestart = 11;

// wParam of UM_PLAYER_AD_EVENT.
inline constexpr zavo::WParam kAdEventLoaded = 1;  // the advertisement film has loaded
inline constexpr zavo::WParam kAdEventError = 2;   // the advertisement film reported an error
inline constexpr zavo::WParam kAdEventPlayed = 3;  // the film said "play": the programme resumes

// wParam of UM_PLAYER_KEY.
inline constexpr zavo::WParam kPlayerKeySeekBack = 1;
inline constexpr zavo::WParam kPlayerKeyVolumeUp = 2;
inline constexpr zavo::WParam kPlayerKeySeekForward = 3;
inline constexpr zavo::WParam kPlayerKeyVolumeDown = 4;
inline constexpr zavo::WParam kPlayerKeyPlayPause = 5;

// wParam of UM_PLAYER_ASPECT.
inline constexpr zavo::WParam kAspectSource = 1;  // "原始尺寸": the picture's own shape
inline constexpr zavo::WParam kAspect4x3 = 2;
inline constexpr zavo::WParam kAspect16x9 = 3;
inline constexpr zavo::WParam kAspectFill = 4;  // "铺满全屏": the whole video area

// type of PlayerValueChange.
inline constexpr std::int32_t kValueChangeSeek = 1;        // fraction of the duration
inline constexpr std::int32_t kValueChangeVolume = 2;      // fraction 0..1
inline constexpr std::int32_t kValueChangeContrast = 3;    // value
inline constexpr std::int32_t kValueChangeBrightness = 4;  // value
inline constexpr std::int32_t kValueChangeSaturation = 5;  // value

// lParam of UM_PLAYER_COMMAND kPlayerCommandValueChange: points to the sender's record,
// valid during the call (the player copies it).
struct PlayerValueChange {
    std::int32_t type = 0;
    double fraction = 0.0;
    std::int32_t value = 0;
};

// Child control ids of the player window, in the order they are created.
inline constexpr int kIdPlayerCarousel = 158;
inline constexpr int kIdPlayerEndPanel = 167;
inline constexpr int kIdPlayerFailure = 157;
inline constexpr int kIdPlayerBuffering = 155;
inline constexpr int kIdPlayerControlBar = 145;
inline constexpr int kIdPlayerExtendLeft = 160;
inline constexpr int kIdPlayerExtendRight = 161;
inline constexpr int kIdPlayerSettings = 142;
inline constexpr int kIdPlayerInfoBar = 147;
inline constexpr int kIdPlayerTitleBar = 148;
inline constexpr int kIdPlayerAd = 143;
inline constexpr int kIdPlayerVideo = 141;
inline constexpr int kIdPlayerVolume = 163;
inline constexpr int kIdPlayerVolumeLabel = 164;
inline constexpr int kIdPlayerPauseOverlay = 173;
// The player window's hidden "暂停" button: its click resumes play.
inline constexpr int kIdPlayerResumeButton = 1041;
