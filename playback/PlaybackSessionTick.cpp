// The once-a-second tick of the playback session: the pre-roll counter,
// the overlays by engine state, the seek bar and texts, the automatic hiding.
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

// ---- the tick --------------------------------------------------------------

void PlaybackSession::OnTimer(int id) {
    switch (id) {
        case kSessionTimerTick:
            break;
        case kSessionTimerClick:
            view_.KillTimer(kSessionTimerClick);
            if (clickPending_) {
                clickPending_ = false;
                ResumeOrPause();
            }
            return;
        case kSessionTimerAddress:
            view_.KillTimer(kSessionTimerAddress);
            if (addressPending_) {
                addressPending_ = false;
                ResolveAndStart();
            }
            return;
        case kSessionTimerKeyRepeat:
            RunHeldKey();
            return;
        default:
            return;
    }
    const int state = engine_.GetState();
    if (prerollCounter_ != 0)
        TickPreroll();
    if (state != kPlayerNotOpen && !startFailed_)
        HideIfVisible(PlayerPane::Failure);
    TickState(state);
    TickAutoHide();
    if (infoBarHold_ > 0)
        --infoBarHold_;
    else if (itemKind_ != kItemLiveChannel && prerollCounter_ == 0)
        HideIfVisible(PlayerPane::InfoBar);
    UpdateInhibit(state);
}

void PlaybackSession::TickState(int state) {
    const auto hideEndScreens = [this] {
        HideIfVisible(PlayerPane::Carousel);
        HideIfVisible(PlayerPane::EndPanel);
    };
    switch (state) {
        case kPlayerNotOpen:
            hideEndScreens();
            HideIfVisible(PlayerPane::Buffering);
            if (view_.PlayButtonShowsPause())
                view_.SetPlayButtonPause(false);
            view_.SetSeekActive(false);
            // An idle player (nothing asked yet) shows no failure screen.
            if (view_.PrerollPlayed() && itemKind_ != 0 && prerollCounter_ == 0)
                ShowOverlay(3);
            return;
        case kPlayerStopped:
            if (prerollCounter_ == 0 && !opening_) {
                ShowPane(PlayerPane::Carousel, true);
                HideIfVisible(PlayerPane::InfoBar);
            }
            view_.SetSeekActive(false);
            return;
        case kPlayerEnded:
            if (played_) {
                ResetControlBar();
                HideIfVisible(PlayerPane::InfoBar);
                view_.ClearVideo();
                if (itemKind_ == kItemVideo) {
                    CountPlayTime();
                    if (playTime_ != 0)
                        ReportPlayTime();
                }
                view_.Repaint();
                view_.SendToLibrary(UM_PLAYLIST_ENDED, 0, 0);
                played_ = false;
            }
            view_.SetSeekActive(false);
            return;
        case kPlayerPaused:
            hideEndScreens();
            if (itemKind_ != kItemLiveChannel) {
                UpdateSeekBar();
                if (!view_.IsSeekActive() && prerollCounter_ == 0)
                    view_.SetSeekActive(true);
            } else {
                view_.SetSeekActive(false);
            }
            return;
        case kPlayerEndScreen:
            if (prerollCounter_ == 0) {
                if (itemKind_ == kItemLiveChannel) {
                    HideIfVisible(PlayerPane::EndPanel);
                    ShowPane(PlayerPane::Carousel, true);
                } else if (itemKind_ == kItemVideo) {
                    HideIfVisible(PlayerPane::Carousel);
                    ShowPane(PlayerPane::EndPanel, true);
                }
            }
            view_.SetSeekActive(false);
            HideIfVisible(PlayerPane::Buffering);
            HideIfVisible(PlayerPane::InfoBar);
            return;
        case kPlayerPlaying:
            hideEndScreens();
            if (itemKind_ != kItemLiveChannel) {
                UpdateSeekBar();
                view_.SetSeekActive(true);
                HideIfVisible(PlayerPane::InfoBar);
            } else if (view_.IsPaneVisible(PlayerPane::InfoBar)) {
                float speed = -1;
                int loaded = 0, total = 0;
                engine_.GetCacheInfo(&speed, &loaded, &total);
                view_.SetInfoText(SpeedText(speed));
            }
            HideIfVisible(PlayerPane::Buffering);
            if (!view_.PlayButtonShowsPause())
                view_.SetPlayButtonPause(true);
            played_ = true;
            return;
        case kPlayerBuffering:
            hideEndScreens();
            if (view_.IsPaneVisible(PlayerPane::InfoBar) && itemKind_ != kItemAddress)
                WriteBufferingFigures();
            infoBarHold_ = 1;
            if (itemKind_ != kItemLiveChannel)
                UpdateSeekBar();
            return;
        default:
            return;
    }
}

void PlaybackSession::UpdateSeekBar() {
    const int cur = engine_.GetCurTime() / 1000;
    const int cached = engine_.GetCacheTime() / 1000;
    const int all = engine_.GetAllTime() / 1000;
    if (all > 0 && !view_.IsSeekDragging()) {
        const long long range = view_.SeekRange();
        view_.SetSeekPositions(static_cast<int>(range * cur / all),
                               static_cast<int>(range * cached / all));
    }
    view_.SetTimeText(TimeText(cur, all));
}

void PlaybackSession::WriteBufferingFigures() {
    float speed = -1;
    int loaded = 0, total = 0;
    engine_.GetCacheInfo(&speed, &loaded, &total);
    view_.SetInfoText(BufferingText(speed, loaded, total));
}

void PlaybackSession::CountPlayTime() {
    if (startTick_ == 0)
        return;
    playTime_ += static_cast<std::uint32_t>(view_.NowMs() - startTick_);
    startTick_ = 0;  // counted once
}

void PlaybackSession::ReportPlayTime() {
    view_.PostToMain(UM_USAGE_EVENT, static_cast<WParam>(playTime_), kUsagePlayTime);
    playTime_ = 0;
}

}  // namespace zavo
