// The playback session's controls, full screen, pointer and keys, and the
// player messages with their commands.
#include "PlaybackSession.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "FilmListMessages.h"
#include "MainWindowMessages.h"
#include "MediaTypes.h"
#include "PlaybackEngine.h"
#include "PlayerTexts.h"
#include "SourceResolver.h"
#include "VideoGeometry.h"

namespace zavo {

// ---- controls, full screen, input ------------------------------------------

bool PlaybackSession::NormalLayout() const {
    return !fullScreen_ && !maximized_ && view_.MainPanelOpen();
}

void PlaybackSession::UpdateCursor() {
    view_.UpdateCursor(NormalLayout() || cursorCountdown_ > 0);
}

void PlaybackSession::TickAutoHide() {
    const bool applies =
        fullScreen_ || maximized_ || (!view_.MainPanelOpen() && view_.IsPlayerVisible());
    if (!applies)
        return;
    if (cursorCountdown_ > 0)
        --cursorCountdown_;
    if (cursorCountdown_ != 0 || view_.PointerOverBars())
        return;
    HideIfVisible(PlayerPane::ExtendLeft);
    HideIfVisible(PlayerPane::ExtendRight);
    HideIfVisible(PlayerPane::ControlBar);
    HideIfVisible(PlayerPane::InfoBar);
    HideIfVisible(PlayerPane::TitleBar);
    UpdateCursor();
}

void PlaybackSession::ShowControls() {
    if (NormalLayout())
        return;
    if (!view_.IsPaneVisible(PlayerPane::ControlBar))
        ShowPane(PlayerPane::ControlBar, true);
    if (!view_.IsPaneVisible(PlayerPane::TitleBar))
        ShowPane(PlayerPane::TitleBar, true);
    if (itemKind_ == kItemLiveChannel && !view_.IsPaneVisible(PlayerPane::InfoBar))
        ShowPane(PlayerPane::InfoBar, true);
    const bool wide = fullScreen_ || maximized_;
    if (wide)
        HideIfVisible(PlayerPane::ExtendLeft);
    else if (!view_.LeftPanelOpen())
        ShowPane(PlayerPane::ExtendLeft, true);
    if (!wide && !view_.RightPanelOpen())
        ShowPane(PlayerPane::ExtendRight, true);
    cursorCountdown_ = kCursorCountdown;
    UpdateCursor();
}

void PlaybackSession::OnLayoutChanged() {
    if (!NormalLayout() || (view_.RightPanelOpen() && !view_.LeftPanelOpen()))
        return;
    if (!view_.IsPaneVisible(PlayerPane::ControlBar))
        ShowPane(PlayerPane::ControlBar, true);
    if (!view_.IsPaneVisible(PlayerPane::TitleBar))
        ShowPane(PlayerPane::TitleBar, true);
}

void PlaybackSession::ToggleFullScreen() {
    if (fullScreen_) {
        view_.SendToMain(UM_FULL_SCREEN, 0, 0);
        fullScreen_ = false;
    } else {
        view_.SendToMain(UM_FULL_SCREEN, 1, 0);
        fullScreen_ = true;
        cursorCountdown_ = kCursorCountdown;
    }
    UpdateCursor();
}

void PlaybackSession::OnMouseMove(int x, int y) {
    if (std::abs(x - lastMoveX_) <= 3 && std::abs(y - lastMoveY_) <= 3)
        return;
    lastMoveX_ = x;
    lastMoveY_ = y;
    ShowControls();
}

void PlaybackSession::OnClick() {
    view_.PostToMain(UM_PLAYER_KEYS, 1, 0);
    // A click on the video hands the arrow keys to the player.
    playerKeys_ = true;
    clickPending_ = true;
    view_.SetTimer(kSessionTimerClick, kClickWaitMs);
}

void PlaybackSession::OnDoubleClick() {
    if (clickPending_) {
        clickPending_ = false;
        view_.KillTimer(kSessionTimerClick);
    }
    ToggleFullScreen();
}

bool PlaybackSession::OnKeyDown(int key, bool autoRepeat) {
    if (key == VK_RETURN || key == VK_ESCAPE) {
        if (!autoRepeat)
            ToggleFullScreen();
        return true;
    }
    const bool playerKey =
        key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN || key == VK_SPACE;
    if (!playerKey)
        return false;
    // Without the player keys only Space and Up are swallowed.
    if (!playerKeys_)
        return key == VK_SPACE || key == VK_UP;
    if (autoRepeat)
        return true;
    if (key == VK_SPACE) {
        TogglePlayPause();  // once per press
        return true;
    }
    heldKey_ = key;
    RunHeldKey();
    view_.SetTimer(kSessionTimerKeyRepeat, kKeyRepeatMs);
    return true;
}

void PlaybackSession::OnKeyUp(int key) {
    if (key != heldKey_)
        return;
    heldKey_ = 0;
    view_.KillTimer(kSessionTimerKeyRepeat);
}

void PlaybackSession::RunHeldKey() {
    switch (heldKey_) {
        case VK_LEFT:
            SeekRelative(false);
            return;
        case VK_RIGHT:
            SeekRelative(true);
            return;
        case VK_UP:
            view_.StepVolume(true);
            return;
        case VK_DOWN:
            view_.StepVolume(false);
            return;
        default:
            view_.KillTimer(kSessionTimerKeyRepeat);
            return;
    }
}

void PlaybackSession::OnActivated() {
    static const char kEmpty[] = "";
    view_.SendToMain(UM_COUNTER_CALL, PointerWParam(kEmpty), kCounterOnlinePlay0);
}

void PlaybackSession::OnActivationChanged() {
    UpdateInhibit(engine_.GetState());
}

void PlaybackSession::UpdateInhibit(int state) {
    const bool want = view_.IsPlayerVisible() && view_.IsPlayerActive() &&
                      (state == kPlayerPlaying || state == kPlayerBuffering);
    if (want == inhibited_)
        return;
    inhibited_ = want;
    view_.SetInhibit(want);
}

// ---- messages --------------------------------------------------------------

void PlaybackSession::OnValueChange(const PlayerValueChange& record) {
    const PlayerValueChange change = record;  // the live record, copied
    switch (change.type) {
        case kValueChangeSeek: {
            const int all = engine_.GetAllTime();
            const int target = static_cast<int>(change.fraction * all);
            // A fraction of 0 seeks to the start as well.
            if (all > 0 && target >= 0)
                SeekProgramme(target);
            return;
        }
        case kValueChangeVolume: {
            const double fraction = std::clamp(change.fraction, 0.0, 1.0);
            SetVolume(static_cast<int>(fraction * 65535.0));
            return;
        }
        case kValueChangeContrast:
            picture_.contrast = change.value;
            break;
        case kValueChangeBrightness:
            picture_.brightness = change.value;
            break;
        case kValueChangeSaturation:
            picture_.saturation = change.value;
            break;
        default:
            return;
    }
    engine_.SetColor(picture_.brightness, picture_.contrast, picture_.saturation);
}

void PlaybackSession::OnCommand(WParam command, LParam argument) {
    switch (command) {
        case kPlayerCommandTogglePlay:
            TogglePlayPause();
            return;
        case kPlayerCommandStop:
            StopPlayback(true, true);
            return;
        case kPlayerCommandNextEpisode:
            view_.SendToLibrary(UM_PLAYLIST_NEXT, 3, 0);
            return;
        case kPlayerCommandMute:
        case kPlayerCommandCancelSettings:
        case kPlayerCommandToggleSettings:
            view_.SettingsCommand(command, argument);
            return;
        case kPlayerCommandOpenFile: {
            const PlayerView::ChosenFile file = view_.ChooseFile();
            if (!file.chosen)
                return;
            StopPlayback(true, true);
            if (file.representable && PlayAddress(file.path))
                return;
            // A name the system code page cannot hold never becomes another file.
            startFailed_ = true;
            ShowOverlay(3);
            return;
        }
        case kPlayerCommandFullScreen:
            ToggleFullScreen();
            return;
        case kPlayerCommandValueChange:
            if (const auto* change = PointerFrom<const PlayerValueChange>(argument)) {
                OnValueChange(*change);
                if (change->type != kValueChangeSeek)
                    view_.SettingsCommand(command, argument);
            }
            return;
        case kPlayerCommandSeek:
            SeekRelative(argument != 0);
            return;
        case kPlayerCommandRestart:
            Restart();
            return;
        default:
            return;
    }
}

LParam PlaybackSession::OnMessage(unsigned message, WParam wParam, LParam lParam) {
    switch (message) {
        case UM_PLAYER_FULL_SCREEN:
            ToggleFullScreen();
            return 0;
        case UM_PLAYER_PLAY_PAUSE:
            ResumeOrPause();
            return 0;
        case UM_PLAYER_ASPECT:
            ApplyAspect(static_cast<int>(wParam));
            return 0;
        case UM_PLAYER_COMMAND:
            OnCommand(wParam, lParam);
            return 0;
        case UM_PLAYER_SHOW_CONTROLS:
            ShowControls();
            return 0;
        case UM_PLAYER_AD_EVENT:
            if (wParam == kAdEventLoaded && engine_.GetState() == kPlayerPaused)
                ShowOverlay(2);
            if (wParam == kAdEventPlayed)
                OnPrerollPlayed();
            if (wParam == kAdEventError && prerollCounter_ != 0)
                FailPreroll();
            return 0;
        case UM_PLAYER_KEY:
            switch (wParam) {
                case kPlayerKeySeekBack:
                    SeekRelative(false);
                    break;
                case kPlayerKeyVolumeUp:
                    view_.StepVolume(true);
                    break;
                case kPlayerKeySeekForward:
                    SeekRelative(true);
                    break;
                case kPlayerKeyVolumeDown:
                    view_.StepVolume(false);
                    break;
                case kPlayerKeyPlayPause:
                    TogglePlayPause();
                    break;
                default:
                    break;
            }
            return 0;
        case UM_PLAYER_PLAY_CAROUSEL:
            if (const auto* entry = PointerFrom<const CarouselEntry>(wParam)) {
                const CarouselEntry copy = *entry;
                view_.PostToMain(UM_SHOW_INFO_PAGE, static_cast<WParam>(std::atoll(copy.id)),
                                 kInfoPageLive);
                PlayCarouselChannel(copy);
            }
            return 0;
        case UM_PLAYER_RESUME:
            SetPaused(false);
            return 0;
        default:
            return 0;
    }
}

}  // namespace zavo
