/*
 * Turns pictures and sound into two lists of onset times in microseconds, then compares them on
 * request. Both inputs append under one mutex, so they may come from different threads. Pairing
 * starts afresh at each query.
 */
#include "AvSyncMeter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zavo {

namespace {

// A beep starts where a sample passes this after at least kQuietMs of quiet.
constexpr int kBeepLevel = 4000;
constexpr int kQuietMs = 200;
// A flash and a beep further apart than this are not one pair.
constexpr std::int64_t kPairWindowUs = 400'000;

}  // namespace

void AvSyncMeter::OnPicture(bool bright, std::int64_t nowUs) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (bright && !lastBright_)
        flashes_.push_back(nowUs);
    lastBright_ = bright;
}

void AvSyncMeter::OnSound(const std::int16_t* s, int count, int channels, int rate,
                          std::int64_t nowUs, std::int64_t delayUs) {
    if (channels <= 0 || rate <= 0)
        return;
    std::lock_guard<std::mutex> lock(mutex_);
    const std::int64_t quietNeeded = std::int64_t{rate} * kQuietMs / 1000;
    for (int i = 0; i < count; i += channels) {
        if (std::abs(static_cast<int>(s[i])) >= kBeepLevel) {
            // The quiet run carries over from one call to the next, and dips within a beep are too
            // short to count it twice; at 48000 Hz it takes 9600 frames.
            if (quietSamples_ >= quietNeeded) {
                const std::int64_t frame = i / channels;
                // Sample 960 of a stereo buffer at 48000 Hz is frame 480, heard 10 ms after the
                // buffer's first.
                beeps_.push_back(nowUs + delayUs + frame * 1000000 / rate);
            }
            quietSamples_ = 0;
        } else {
            ++quietSamples_;
        }
    }
}

bool AvSyncMeter::Offset(double* meanMs, double* maxAbsMs, int* pairs) const {
    std::lock_guard<std::mutex> lock(mutex_);
    double sum = 0, maxAbs = 0;
    int n = 0;
    for (std::int64_t f : flashes_) {
        std::int64_t best = INT64_MAX;
        for (std::int64_t b : beeps_) {
            if (std::llabs(f - b) < std::llabs(best))
                best = f - b;
        }
        // A flash with no beep near it is left out; a positive difference means the picture came
        // after the sound.
        if (best == INT64_MAX || std::llabs(best) > kPairWindowUs)
            continue;
        sum += static_cast<double>(best) / 1000.0;
        maxAbs = std::max(maxAbs, std::fabs(static_cast<double>(best) / 1000.0));
        ++n;
    }
    *pairs = n;
    // With no pair only the count is written, and the caller's other two results stay untouched.
    if (n == 0)
        return false;
    *meanMs = sum / n;
    *maxAbsMs = maxAbs;
    return true;
}

}  // namespace zavo
