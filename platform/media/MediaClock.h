// The playback clock: a media time that advances with the wall clock from the
// last point it was set, can be paused, and never runs past a limit (the end
// of the sound delivered). Times are passed in, so a test can drive it.
#pragma once

#include <cstdint>

namespace zavo {

class MediaClock {
public:
    static constexpr std::int64_t kNoLimit = INT64_MAX;

    // Media time `pts` is playing at wall time `now` (both microseconds).
    void Set(std::int64_t pts, std::int64_t now, std::int64_t limit = kNoLimit);
    // Forgets the time (after a seek or a new stream).
    void Reset();
    bool IsSet() const { return set_; }
    // The media time at wall time `now`; 0 when not set.
    std::int64_t Get(std::int64_t now) const;
    // A paused clock stands still at the time it had when paused.
    void SetPaused(bool paused, std::int64_t now);
    bool IsPaused() const { return paused_; }

private:
    bool set_ = false;
    bool paused_ = false;
    std::int64_t pts_ = 0;
    std::int64_t at_ = 0;
    std::int64_t limit_ = kNoLimit;
};

}  // namespace zavo
