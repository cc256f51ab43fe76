// Measures the A/V offset on the flash-and-beep clip: the wall time each
// flash is shown against the wall time its beep is heard (the time the
// sound was handed over plus what was queued before it).
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

namespace zavo {

class AvSyncMeter {
public:
    // A picture shown now; `bright` when it is a flash.
    void OnPicture(bool bright, std::int64_t nowUs);
    // 16-bit interleaved sound handed over now, heard after `delayUs`.
    void OnSound(const std::int16_t* samples, int count, int channels, int rate, std::int64_t nowUs,
                 std::int64_t delayUs);
    // Mean of (shown − heard) over the matched pairs, ms; false with no pair.
    bool Offset(double* meanMs, double* maxAbsMs, int* pairs) const;

private:
    mutable std::mutex mutex_;  // guards everything below
    std::vector<std::int64_t> flashes_, beeps_;
    bool lastBright_ = false;
    std::int64_t quietSamples_ = 0;
};

}  // namespace zavo
