/*
 * Keeps an anchor, a media time and the wall time it was taken at, and derives the time from it on
 * demand, so nothing has to tick.
 */
#include "MediaClock.h"

#include <algorithm>

namespace zavo {

void MediaClock::Set(std::int64_t pts, std::int64_t now, std::int64_t limit) {
    set_ = true;
    pts_ = pts;
    at_ = now;
    // Keeps Get from falling below pts: with pts 500 and limit 300 the clock stands at 500.
    limit_ = std::max(limit, pts);
}

void MediaClock::Reset() {
    set_ = false;
    pts_ = 0;
    at_ = 0;
    limit_ = kNoLimit;
}

std::int64_t MediaClock::Get(std::int64_t now) const {
    if (!set_)
        return 0;
    if (paused_)
        return pts_;
    const std::int64_t t = pts_ + std::max<std::int64_t>(0, now - at_);
    return std::min(t, limit_);
}

void MediaClock::SetPaused(bool paused, std::int64_t now) {
    if (paused == paused_)
        return;
    if (paused) {
        // Freeze at the current time; resuming continues from there.
        pts_ = Get(now);
    }
    at_ = now;
    paused_ = paused;
}

}  // namespace zavo
