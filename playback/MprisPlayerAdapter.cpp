/*
 * Bridges the player window and an MPRIS service in both directions. State builds a snapshot from
 * the session and the engine, and the request methods turn bus calls into session or volume bar
 * actions. Poll compares each snapshot with the previous one, because a position that jumps has to
 * be told apart from one that merely runs on. Start seeds the values Poll compares with, so the
 * timer runs only after it has succeeded.
 */
#include "MprisPlayerAdapter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "CDlgPlayer.h"
#include "CPlayerEngine.h"
#include "MediaTypes.h"
#include "PlaybackSession.h"
#include "PlayerMessages.h"
#include "SourceResolver.h"
#include "StrCoding.h"
#include "VolumeModel.h"

namespace zavo {

namespace {

// Buffering counts as running, so Play leaves it alone and Pause can still interrupt it.
bool Running(int state) {
    return state == kPlayerPlaying || state == kPlayerBuffering;
}

}  // namespace

MprisPlayerAdapter::MprisPlayerAdapter(CDlgPlayer* player, const QDBusConnection& connection)
    : QObject(player), player_(player), service_(this, this, connection) {
    poll_.setInterval(kPollMs);
    connect(&poll_, &QTimer::timeout, this, &MprisPlayerAdapter::Poll);
}

bool MprisPlayerAdapter::Start() {
    if (!service_.Start())
        return false;
    // The baselines are taken before the timer starts. Otherwise the first Poll would compare with
    // zeros and announce an old seek or the current position as a jump.
    const MprisState now = State();
    lastPositionUs_ = now.positionUs;
    lastTrack_ = now.track;
    lastSeekCount_ = player_->Session().SeekCount();
    sinceLast_.start();
    poll_.start();
    return true;
}

MprisState MprisPlayerAdapter::State() const {
    PlaybackSession& session = player_->Session();
    PlaybackEngine& engine = player_->Engine();
    MprisState s;
    s.track = session.RequestCount();
    const int state = engine.GetState();
    if (session.PrerollCounter() != 0 || Running(state))
        s.status = MprisState::Status::Playing;  // the advertisement runs before the programme
    else if (state == kPlayerPaused)
        s.status = MprisState::Status::Paused;
    else
        s.status = MprisState::Status::Stopped;
    // The session keeps the title in GBK, while QString::fromStdString expects UTF-8.
    std::string utf8;
    const std::string& title = session.RequestTitle();
    StrCoding().GbkToUtf8(title.c_str(), static_cast<int>(title.size()), utf8);
    s.title = QString::fromStdString(utf8);
    const int all = engine.GetAllTime();
    // An item without a positive duration is treated as live too. It reports no length or
    // position, and Poll skips the clock comparison for it.
    s.live = session.ItemKind() == kItemLiveChannel || all <= 0;
    if (!s.live && s.status != MprisState::Status::Stopped) {
        // Milliseconds become microseconds. Widening comes first: one hour is 3,600,000,000 us,
        // too much for a 32-bit int.
        s.lengthUs = qint64(all) * 1000;
        s.positionUs = qint64(std::max(engine.GetCurTime(), 0)) * 1000;
    }
    s.volume = session.Volume() / 65535.0;
    return s;
}

void MprisPlayerAdapter::Play() {
    const int state = player_->Engine().GetState();
    // The toggle below is reached only when nothing runs, so Play cannot pause by accident.
    if (Running(state) || player_->Session().RequestCount() == 0)
        return;
    // Paused: resume; stopped or ended: the current request again.
    player_->Session().TogglePlayPause();
}

void MprisPlayerAdapter::Pause() {
    if (Running(player_->Engine().GetState()))
        player_->Session().SetPaused(true);
}

void MprisPlayerAdapter::Stop() {
    player_->Session().StopPlayback(true, true);
}

void MprisPlayerAdapter::Next() {
    player_->Session().OnCommand(kPlayerCommandNextEpisode, 0);
}

void MprisPlayerAdapter::SeekTo(qint64 positionUs) {
    player_->Session().SeekTo(static_cast<int>(positionUs / 1000));
    // The service announces this seek itself.
    lastSeekCount_ = player_->Session().SeekCount();
    // The baseline moves to the target, so the next poll measures from there.
    lastPositionUs_ = positionUs;
    sinceLast_.restart();
}

void MprisPlayerAdapter::SetVolume(double volume) {
    // Through the volume bar, as the viewer's own change: it unmutes too.
    const double fraction = std::isfinite(volume) ? std::clamp(volume, 0.0, 1.0) : 0.0;
    player_->MoveVolumeBar(static_cast<int>(std::lround(fraction * kVolumeSteps)), true);
}

void MprisPlayerAdapter::Poll() {
    const MprisState now = State();
    service_.Changed();
    const qint64 elapsedUs = sinceLast_.restart() * 1000;
    const PlaybackSession& session = player_->Session();
    // Several seeks between two polls give one announcement, at the last target.
    if (session.SeekCount() != lastSeekCount_) {
        // Announced at its target: a seek near the end may have played out
        // (and stopped) before this poll saw the position move.
        lastSeekCount_ = session.SeekCount();
        seekTargetUs_ = qint64(session.LastSeekTargetMs()) * 1000;
        // Ten polls of 500 ms give the engine about five seconds to arrive.
        settlingPolls_ = kSettlingPolls;
        service_.Jumped(seekTargetUs_);
    } else if (settlingPolls_ > 0) {
        // Until the engine stands near the target, its old position is no jump.
        const bool landed = now.positionUs > seekTargetUs_ - kJumpUs &&
                            now.positionUs < seekTargetUs_ + kJumpUs;
        if (landed || now.track != lastTrack_ || now.status == MprisState::Status::Stopped)
            settlingPolls_ = 0;
        else
            --settlingPolls_;
    } else if (now.track == lastTrack_ && !now.live) {
        // Buffering only falls behind the clock; a jump goes past it or back.
        const qint64 expected =
            lastPositionUs_ + (now.status == MprisState::Status::Playing ? elapsedUs : 0);
        // Last at 10 s and playing for 0.5 s: past 12.5 s or before 8 s is a jump.
        if (now.positionUs > expected + kJumpUs || now.positionUs + kJumpUs < lastPositionUs_)
            service_.Jumped();
    }
    // Updated in every branch, so settling polls also leave a current baseline behind.
    lastTrack_ = now.track;
    lastPositionUs_ = now.positionUs;
}

}  // namespace zavo
