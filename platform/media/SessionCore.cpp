/*
 * Coordinates the threads of a session through one generation number. BumpSerial raises it, waits
 * for callbacks running on other threads and flushes the decoded frames; BeginDelivery and
 * ClockSet then turn away work that carries an old number. A successful BeginDelivery must be
 * paired with EndDelivery for the same output, or BumpSerial waits until the session aborts.
 * Parameters, seek target, clock, delivery, pause and statistics have a mutex each, and no method
 * here takes a second one while holding the first. State condenses the flags into one player
 * state.
 */
#include "SessionCore.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace zavo {

std::int64_t SteadyNowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

SessionCore::SessionCore(SessionCallbacks cb, PlayerOptions opts) : callbacks(cb), options(opts) {}

void SessionCore::Abort() {
    // The flag is set before any waiter is woken, because their predicates test it and would
    // otherwise go back to sleep.
    aborted = true;
    videoPackets.Abort();
    audioPackets.Abort();
    frames.Abort();
    {
        std::lock_guard<std::mutex> lock(deliverMutex_);
        deliverCv_.notify_all();
    }
    Wake();
}

int SessionCore::BumpSerial() {
    std::unique_lock<std::mutex> lock(deliverMutex_);
    // fetch_add returns the old value, so the first bump, from 1, yields 2. Raising the number
    // under deliverMutex_ means a delivery either registered as busy before it, and is waited for,
    // or sees the new number and is refused.
    const int s = serial_.fetch_add(1) + 1;
    const auto self = std::this_thread::get_id();
    deliverCv_.wait(lock, [&] {
        if (aborted)
            return true;
        // A callback may itself start a new generation; waiting for its own thread to leave the
        // callback would deadlock.
        const bool videoClear = !videoBusy_ || videoThread_ == self;
        const bool audioClear = !audioBusy_ || audioThread_ == self;
        return videoClear && audioClear;
    });
    lock.unlock();
    // Flushed after the wait and outside deliverMutex_, so other outputs can still begin or end
    // deliveries meanwhile.
    frames.Flush();
    Wake();
    return s;
}

bool SessionCore::BeginDelivery(Output which, int serial) {
    std::lock_guard<std::mutex> lock(deliverMutex_);
    if (aborted || serial != serial_.load())
        return false;
    if (which == Output::kVideo) {
        videoBusy_ = true;
        videoThread_ = std::this_thread::get_id();
    } else {
        audioBusy_ = true;
        audioThread_ = std::this_thread::get_id();
    }
    return true;
}

void SessionCore::EndDelivery(Output which) {
    std::lock_guard<std::mutex> lock(deliverMutex_);
    if (which == Output::kVideo) {
        videoBusy_ = false;
    } else {
        audioBusy_ = false;
    }
    deliverCv_.notify_all();
}

void SessionCore::SetParams(std::shared_ptr<const StreamParams> video,
                            std::shared_ptr<const StreamParams> audio) {
    std::lock_guard<std::mutex> lock(paramsMutex_);
    videoParams_ = std::move(video);
    audioParams_ = std::move(audio);
    // Raised after both pointers are stored, so a thread that sees the new number and then asks
    // for parameters gets this set or a later one. Holders of an older set keep it alive through
    // their shared_ptr.
    paramsGen_.fetch_add(1);
}

std::shared_ptr<const StreamParams> SessionCore::VideoParams() const {
    std::lock_guard<std::mutex> lock(paramsMutex_);
    return videoParams_;
}

std::shared_ptr<const StreamParams> SessionCore::AudioParams() const {
    std::lock_guard<std::mutex> lock(paramsMutex_);
    return audioParams_;
}

void SessionCore::SetSeekTarget(int serial, std::int64_t us) {
    std::lock_guard<std::mutex> lock(seekMutex_);
    seekSerial_ = serial;
    seekTargetUs_ = us;
}

bool SessionCore::BeforeSeekTarget(int serial, std::int64_t us) const {
    std::lock_guard<std::mutex> lock(seekMutex_);
    // With a target of 5000000 µs for generation 4, a frame of generation 4 at 4960000 is before
    // it and one at 5000000 is not. Frames of another generation are never held back by this
    // target.
    return serial == seekSerial_ && us < seekTargetUs_;
}

void SessionCore::ClockSet(int serial, std::int64_t pts, std::int64_t now, std::int64_t limit) {
    if (serial != serial_.load())
        return;
    std::lock_guard<std::mutex> lock(clockMutex_);
    // A block that was delivered just before a pause must not move the
    // paused time; the next block after resuming sets the clock again.
    if (clock_.IsPaused() && clock_.IsSet() && clockSerial_ == serial)
        return;
    // Reached while paused only if the clock is unset or belongs to another generation, as after a
    // seek during a pause. The new time is taken and the pause applied again.
    const bool wasPaused = clock_.IsPaused();
    clock_.Set(pts, now, limit);
    clockSerial_ = serial;
    if (wasPaused)
        clock_.SetPaused(true, now);
}

bool SessionCore::ClockGet(std::int64_t now, std::int64_t* pts) const {
    std::lock_guard<std::mutex> lock(clockMutex_);
    // A time left from an older generation counts as unset until ClockSet stores one for the
    // current generation.
    if (!clock_.IsSet() || clockSerial_ != serial_.load())
        return false;
    *pts = clock_.Get(now);
    return true;
}

void SessionCore::ClockReset() {
    std::lock_guard<std::mutex> lock(clockMutex_);
    const bool wasPaused = clock_.IsPaused();
    clock_ = MediaClock();
    if (wasPaused)
        clock_.SetPaused(true, 0);
}

void SessionCore::ClockUnlimit(std::int64_t now) {
    std::lock_guard<std::mutex> lock(clockMutex_);
    if (!clock_.IsSet())
        return;
    const bool wasPaused = clock_.IsPaused();
    // Setting the clock to its own reading at `now` lifts the limit without making the time jump.
    clock_.Set(clock_.Get(now), now, MediaClock::kNoLimit);
    if (wasPaused)
        clock_.SetPaused(true, now);
}

void SessionCore::SetPaused(bool paused) {
    {
        std::lock_guard<std::mutex> lock(clockMutex_);
        clock_.SetPaused(paused, SteadyNowUs());
    }
    {
        std::lock_guard<std::mutex> lock(pauseMutex_);
        // Only the change from running to paused asks for a still; pausing again while paused does
        // not.
        if (paused && !paused_.load())
            stillWanted_ = true;
        paused_ = paused;
    }
    pauseCv_.notify_all();
}

bool SessionCore::WaitWhilePaused(int serial, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(pauseMutex_);
    pauseCv_.wait_for(lock, timeout,
                      [&] { return aborted || !paused_.load() || serial != serial_.load(); });
    // Tested again instead of using the wait's result, since a wakeup may also come from an abort
    // or a new generation, where playback must not go on.
    return !aborted && !paused_.load() && serial == serial_.load();
}

bool SessionCore::TakeStillWanted() {
    std::lock_guard<std::mutex> lock(pauseMutex_);
    const bool w = stillWanted_;
    stillWanted_ = false;
    return w;
}

void SessionCore::WantStill() {
    std::lock_guard<std::mutex> lock(pauseMutex_);
    stillWanted_ = true;
}

void SessionCore::Wake() {
    // The serial and the abort flag change outside pauseMutex_. Taking it here keeps the
    // notification from falling between a waiter's test and its sleep, where it would be lost.
    std::lock_guard<std::mutex> lock(pauseMutex_);
    pauseCv_.notify_all();
}

void SessionCore::MarkDelivered() {
    opening = false;
    seeking = false;
}

bool SessionCore::Ended() const {
    const int s = serial_.load();
    // An absent stream counts as done, but with no stream at all the result is false. At
    // generation 3, video ended at 3 and audio at 2 is not yet the end; a bump makes earlier end
    // marks stale without resetting them.
    const bool videoDone = !hasVideo || videoEndedSerial.load() == s;
    const bool audioDone = !hasAudio || audioEndedSerial.load() == s;
    return (hasVideo || hasAudio) && videoDone && audioDone;
}

// The order of the tests is the precedence: a session that is paused and seeking reports paused,
// and one that ended while paused reports the end.
int SessionCore::State() const {
    if (failed)
        return kPlayerNotOpen;
    if (endScreen)
        return kPlayerEndScreen;
    if (Ended()) {
        // Every stream ended, also when none delivered anything yet (all
        // pictures broken, the sound undecodable): a source that decoded
        // something has played to its end, one that decoded nothing failed.
        if (!opening || decodedAny)
            return kPlayerEnded;
        return kPlayerNotOpen;
    }
    if (paused_)
        return kPlayerPaused;
    if (opening || seeking || starving || reconnecting)
        return kPlayerBuffering;
    return kPlayerPlaying;
}

PlaybackStats SessionCore::Stats() const {
    std::lock_guard<std::mutex> lock(statsMutex_);
    return stats_;
}

void SessionCore::CountFrame(bool shown) {
    std::lock_guard<std::mutex> lock(statsMutex_);
    if (shown) {
        ++stats_.framesShown;
        // Negative means no picture was shown yet, so only the first one sets the time.
        if (stats_.firstFrameUs < 0)
            stats_.firstFrameUs = SteadyNowUs();
    } else {
        ++stats_.framesDropped;
    }
}

void SessionCore::CountAudio(int bytes) {
    std::lock_guard<std::mutex> lock(statsMutex_);
    stats_.audioBytes += bytes;
}

}  // namespace zavo
