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

namespace {

constexpr const char* kTimeTextZero = "00:00:00/00:00:00";
// The counter text "id|url|ms" holds at most this many bytes.
constexpr std::size_t kCounterTextBytes = 1023;

bool StopAllowed(int state) {
    return state == kPlayerNotOpen || state == kPlayerStopped || state == kPlayerPaused ||
           state == kPlayerPlaying || state == kPlayerBuffering;
}

bool EngineHoldsPosition(int state) {
    return state == kPlayerPaused || state == kPlayerPlaying || state == kPlayerBuffering;
}

}  // namespace

PlaybackSession::PlaybackSession(PlaybackEngine& engine, SourceResolver& resolver, PlayerView& view)
    : engine_(engine), resolver_(resolver), view_(view) {}

// ---- play requests -------------------------------------------------------

bool PlaybackSession::Accept(std::optional<int> kind) {
    if (!kind)
        return false;
    // The previous play stops while its item kind and video are still current.
    StopPlayback(true, true);
    Begin(*kind);
    return true;
}

void PlaybackSession::Begin(int kind) {
    if (addressPending_) {
        view_.KillTimer(kSessionTimerAddress);
        addressPending_ = false;
    }
    itemKind_ = kind;
    resolver_.SetItemKind(kind);
    videoRequest_ = false;
    ++requests_;
}

bool PlaybackSession::PlaysVideoRecord() const {
    // A local play-list video plays as an address but keeps its position too.
    return itemKind_ == kItemVideo || (itemKind_ == kItemAddress && videoRequest_);
}

void PlaybackSession::StartWithTitle(const char* title, bool onDemand) {
    requestTitle_ = title;
    view_.SetTitle(title);
    ResolveAndStart();
    ShowRequestControls(onDemand);
}

void PlaybackSession::ShowRequestControls(bool onDemand) {
    // On-demand requests show the next-episode button and the time text.
    ShowPane(PlayerPane::NextEpisode, onDemand);
    ShowPane(PlayerPane::TimeText, onDemand);
    ShowPane(PlayerPane::PauseOverlay, false);
}

bool PlaybackSession::PlayChannel(const ChannelItem& channel) {
    const ChannelItem copy = channel;  // the sender's record may be our own member
    if (!Accept(resolver_.TakeChannel(copy)))
        return false;
    channel_ = copy;
    fromChannelList_ = true;
    StartWithTitle(copy.title, false);
    return true;
}

bool PlaybackSession::PlayCarouselChannel(const CarouselEntry& entry) {
    const CarouselEntry copy = entry;
    view_.PostToMain(UM_USAGE_EVENT, 0, kUsageClickCarousel);
    if (!Accept(resolver_.TakeCarousel(copy)))
        return false;
    carousel_ = copy;
    fromChannelList_ = false;
    StartWithTitle(copy.title, false);
    return true;
}

bool PlaybackSession::PlayVideo(const PlayItem& video) {
    const PlayItem copy = video;
    if (!Accept(resolver_.TakeVideo(copy)))
        return false;
    video_ = copy;
    videoRequest_ = true;
    StartWithTitle(copy.title, true);
    return true;
}

bool PlaybackSession::PlayAddress(const std::string& address) {
    const std::string copy = address;
    if (!Accept(resolver_.TakeAddress(copy.c_str())))
        return false;
    requestTitle_ = copy;
    // The start follows after a short wait, on a timer the next request cancels.
    addressPending_ = true;
    view_.SetTimer(kSessionTimerAddress, kAddressWaitMs);
    ShowRequestControls(true);
    return true;
}

void PlaybackSession::NewGeneration() {
    ++generation_;
}

void PlaybackSession::ResolveAndStart() {
    engine_.ReleaseAudio();
    NewGeneration();
    view_.ClearVideo();
    opening_ = true;
    firstPictureSeen_ = false;
    startFailed_ = false;
    prerollShown_ = false;
    const StartPlan plan = resolver_.Resolve();
    if (!plan.Starts()) {
        // Nothing to open (a missing path, an unusable address): the failure
        // screen, never another file.
        startFailed_ = true;
        ShowOverlay(3);
        return;
    }
    if (plan.stopFirst)
        engine_.Stop();
    if (plan.prerollCounterToOne)
        prerollCounter_ = 1;
    // What the engine reports of this start carries this generation; the
    // next stop or start moves it on, and a late report is dropped.
    engine_.Start(plan.address, plan.call == EngineStart::StartCacheHttp, generation_);
    // The end panel offers what relates to the video being played; a channel
    // or an address has no video record, and the one kept from an earlier
    // request is not what plays.
    if (plan.handVideoToEndPanel)
        view_.HandVideoToEndPanel(PlaysVideoRecord() ? video_ : PlayItem{});
    if (plan.pauseAfterStart)
        engine_.Pause(1);
    // The advertisement starts with the request; the tick would start it too.
    if (prerollCounter_ == 1)
        StartPrerollNow();
}

// ---- stop, pause, restart, seek --------------------------------------------

void PlaybackSession::StopPlayback(bool keepPosition, bool repaint) {
    const int state = engine_.GetState();
    if (!StopAllowed(state))
        return;
    if (PlaysVideoRecord()) {
        // Only a picture of this request gives a position; before it (still
        // opening, during the advertisement, already stopped) the record
        // keeps the position it came with.
        if (firstPictureSeen_ && prerollCounter_ == 0 && EngineHoldsPosition(state))
            video_.memorytime = engine_.GetCurTime();
        if (video_.islocal == 0) {
            std::string text =
                std::string(video_.id) + "|" + video_.url + "|" + std::to_string(video_.memorytime);
            if (text.size() > kCounterTextBytes)
                text.resize(kCounterTextBytes);
            view_.SendToMain(UM_COUNTER_CALL, PointerWParam(text.c_str()), kCounterPlayTime);
        }
        if (!keepPosition)
            video_.memorytime = 0;
        view_.SendToLibrary(UM_PLAYLIST_RESUME, PointerWParam(&video_), 0);
    }
    HideIfVisible(PlayerPane::PauseOverlay);
    NewGeneration();
    engine_.Stop();
    if (view_.PrerollPlayed() && startTick_ != 0) {
        CountPlayTime();
        ReportPlayTime();
    }
    engine_.ReleaseAudio();
    ResetControlBar();
    view_.ClearVideo();
    if (prerollCounter_ != 0) {
        // A stop ends the advertisement with the programme.
        HideIfVisible(PlayerPane::Advertisement);
        view_.StopPreroll();
        view_.ResetPreroll();
        prerollCounter_ = 0;
    } else {
        HideIfVisible(PlayerPane::Advertisement);
    }
    firstPictureSeen_ = false;
    if (repaint)
        view_.Repaint();
}

void PlaybackSession::SetPaused(bool paused) {
    // A programme that has ended has nothing to pause or resume: pausing it
    // would bring its last frame back as the paused still, resuming would give
    // the play button its pause image. Nothing open has nothing to pause.
    const int state = engine_.GetState();
    if (state == kPlayerEnded || state == kPlayerEndScreen)
        return;
    if (paused && (state == kPlayerNotOpen || state == kPlayerStopped))
        return;
    if (paused) {
        engine_.Pause(1);
        if (itemKind_ == kItemVideo)
            CountPlayTime();
        ShowPane(PlayerPane::PauseOverlay, showPauseOverlay_);
        view_.SetPlayButtonPause(false);
        if (itemKind_ != kItemAddress) {
            // A paused network programme shows the advertisement's paused card.
            ShowPane(PlayerPane::Advertisement, true);
            view_.PausePreroll();
        }
        return;
    }
    view_.SetPlayButtonPause(true);
    HideIfVisible(PlayerPane::PauseOverlay);
    HideIfVisible(PlayerPane::Advertisement);
    engine_.Pause(0);
    if (itemKind_ == kItemVideo)
        startTick_ = view_.NowMs();
    if (itemKind_ == kItemLiveChannel)
        engine_.SeekTime(-1);
}

void PlaybackSession::TogglePlayPause() {
    switch (engine_.GetState()) {
        case kPlayerPaused:
            if (prerollCounter_ != 0 && !firstPictureSeen_)
                view_.SetPlayButtonPause(true);
            else if (view_.IsPlayerVisible())
                SetPaused(false);
            return;
        case kPlayerPlaying:
            if (view_.IsPlayerVisible())
                SetPaused(true);
            return;
        case kPlayerBuffering:
            SetPaused(true);
            return;
        default:
            RestartBy(false);
            return;
    }
}

void PlaybackSession::Restart() {
    RestartBy(true);
}

void PlaybackSession::RestartBy(bool channelListFirst) {
    if (itemKind_ == kItemLiveChannel) {
        const bool byList = channelListFirst ? channel_.has_value() : fromChannelList_;
        if (byList && channel_) {
            const ChannelItem copy = *channel_;
            PlayChannel(copy);
        } else if (carousel_) {
            const CarouselEntry copy = *carousel_;
            PlayCarouselChannel(copy);
        }
        return;
    }
    if (PlaysVideoRecord()) {
        const PlayItem copy = video_;
        PlayVideo(copy);
        return;
    }
    const std::string address = resolver_.Address();
    if (!address.empty())
        PlayAddress(address);
    else
        view_.SetPlayButtonPause(false);
}

void PlaybackSession::SeekRelative(bool forward) {
    if (itemKind_ == kItemLiveChannel)
        return;
    long long target = static_cast<long long>(engine_.GetCurTime()) + (forward ? 15000 : -15000);
    target = std::min<long long>(target, engine_.GetAllTime());
    if (target < 0)
        target = 0;
    SeekProgramme(static_cast<int>(target));
}

void PlaybackSession::SeekTo(int ms) {
    const int all = engine_.GetAllTime();
    if (itemKind_ == kItemLiveChannel || all <= 0)
        return;
    SeekProgramme(std::clamp(ms, 0, all));
}

void PlaybackSession::SeekProgramme(int ms) {
    ++seekCount_;
    lastSeekTargetMs_ = ms;
    engine_.SeekTime(ms);
}

void PlaybackSession::ResumeOrPause() {
    const int state = engine_.GetState();
    if (state == kPlayerPaused)
        SetPaused(false);
    else if (state == kPlayerPlaying || state == kPlayerBuffering)
        SetPaused(true);
}

// ---- overlays and layout ---------------------------------------------------

void PlaybackSession::HideIfVisible(PlayerPane pane) {
    if (view_.IsPaneVisible(pane))
        ShowPane(pane, false);
}

void PlaybackSession::ShowOverlay(int mode) {
    const auto only = [this](PlayerPane shown) {
        for (PlayerPane pane : {PlayerPane::Carousel, PlayerPane::EndPanel, PlayerPane::Failure,
                                PlayerPane::Buffering, PlayerPane::Advertisement}) {
            if (pane != shown)
                ShowPane(pane, false);
        }
        ShowPane(shown, true);
    };
    switch (mode) {
        case 0:
            ShowPane(PlayerPane::Failure, false);
            ShowPane(PlayerPane::Buffering, false);
            ShowPane(PlayerPane::Advertisement, false);
            if (itemKind_ == kItemLiveChannel) {
                ShowPane(PlayerPane::EndPanel, false);
                ShowPane(PlayerPane::Carousel, true);
            } else if (itemKind_ == kItemVideo) {
                ShowPane(PlayerPane::Carousel, false);
                ShowPane(PlayerPane::EndPanel, true);
            }
            return;
        case 1:
            only(PlayerPane::Buffering);
            return;
        case 2:
            only(PlayerPane::Advertisement);
            return;
        case 3:
            only(PlayerPane::Failure);
            return;
        case 4:
            for (PlayerPane pane : {PlayerPane::Carousel, PlayerPane::EndPanel, PlayerPane::Failure,
                                    PlayerPane::Buffering, PlayerPane::Advertisement})
                ShowPane(pane, false);
            return;
        default:
            return;
    }
}

void PlaybackSession::ResetControlBar() {
    if (!view_.IsSeekDragging())
        view_.SetSeekPositions(0, 0);
    view_.SetPlayButtonPause(false);
    view_.SetTimeText(kTimeTextZero);
    view_.SetStatusText("");
    view_.SetTitle("");
}

void PlaybackSession::ApplyAspect(int mode) {
    if (mode < 1 || mode > 4)
        return;
    picture_.aspect = mode;
    view_.SetRenderRatio(AspectRatio(mode));
    VideoRect rect;
    if (AspectRect(mode, view_.ClientRect(), videoWidth_, videoHeight_, &rect)) {
        videoRect_ = rect;
        view_.PlaceVideo(rect);
    }
    const int state = engine_.GetState();
    if (state == kPlayerPaused || state == kPlayerBuffering)
        view_.Repaint();
}

void PlaybackSession::LayoutVideoArea() {
    const VideoRect client = view_.ClientRect();
    VideoRect rect = client;
    if (engine_.GetState() != kPlayerStopped && videoWidth_ > 0 && videoHeight_ > 0)
        AspectRect(picture_.aspect == 0 ? 1 : picture_.aspect, client, videoWidth_, videoHeight_,
                   &rect);
    videoRect_ = rect;
    view_.PlaceVideo(rect);
}

// ---- engine reports --------------------------------------------------------

void PlaybackSession::OnFirstPicture(std::uint32_t generation, int width, int height) {
    if (generation != generation_ || firstPictureSeen_)
        return;
    videoWidth_ = width;
    videoHeight_ = height;
    ApplyAspect(picture_.aspect);
    // A picture shown while the advertisement holds the stream leaves the
    // advertisement up.
    if (prerollCounter_ == 0)
        ShowOverlay(4);
    opening_ = false;
    firstPictureSeen_ = true;
    // A film shorter than a tick never shows state 5 to the tick; its end
    // still advances the play list.
    played_ = true;
    engine_.SetColor(picture_.brightness, picture_.contrast, picture_.saturation);
    if (PlaysVideoRecord() && video_.memorytime > 0)
        SeekProgramme(video_.memorytime);
}

void PlaybackSession::OnSoundDeviceMissing(std::uint32_t generation) {
    if (generation != generation_)
        return;
    StopPlayback(false, false);
    if (soundNoticeGeneration_ == generation)
        return;
    soundNoticeGeneration_ = generation;
    view_.ShowNotice(kNoSoundDeviceText);
}

// ---- the pre-roll ----------------------------------------------------------

void PlaybackSession::StartPrerollNow() {
    prerollShown_ = true;
    ShowOverlay(2);
    view_.StopPreroll();
    view_.StartPreroll();
    ShowPane(PlayerPane::Advertisement, true);
    view_.SetSeekActive(false);
}

void PlaybackSession::EndPreroll() {
    HideIfVisible(PlayerPane::Advertisement);
    view_.StopPreroll();
    view_.ResetPreroll();
    ShowOverlay(1);
    engine_.Pause(0);
    // A live channel held through the advertisement rejoins its live edge.
    if (itemKind_ == kItemLiveChannel)
        engine_.SeekTime(-1);
    startTick_ = view_.NowMs();
    prerollCounter_ = 0;
    if (view_.IsPaneVisible(PlayerPane::InfoBar) && view_.IsPlayerVisible())
        ShowPane(PlayerPane::InfoBar, false);
}

void PlaybackSession::FailPreroll() {
    HideIfVisible(PlayerPane::Advertisement);
    view_.StopPreroll();
    view_.ResetPreroll();
    ShowOverlay(1);
    SetPaused(false);
    prerollCounter_ = 0;
}

void PlaybackSession::OnPrerollPlayed() {
    if (prerollCounter_ != 0 && prerollShown_ && view_.PrerollPlayed())
        EndPreroll();
}

void PlaybackSession::TickPreroll() {
    if (prerollCounter_ == 1 && !prerollShown_)
        StartPrerollNow();
    if (view_.PrerollPlayed()) {
        EndPreroll();
        return;
    }
    // A movie that hid itself ("adArror", "quit") or never says "play" ends
    // the advertisement as its error does.
    if (prerollCounter_ > kPrerollLimitTicks ||
        (prerollCounter_ > 1 && !view_.IsPaneVisible(PlayerPane::Advertisement))) {
        FailPreroll();
        return;
    }
    ++prerollCounter_;
    if (view_.IsPlayerVisible())
        WriteBufferingFigures();
}

}  // namespace zavo
