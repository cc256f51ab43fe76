// A sound sink without a device that behaves like one: three blocks of 8192
// bytes played at the format's byte rate, the writer waiting while they are
// all queued, silence without credit when it runs dry.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>

namespace zavo {

class NullSoundSink {
public:
    static constexpr std::int64_t kCapacityBytes = 3 * 8192;

    void SetByteRate(int bytesPerSecond);
    // Accepts the bytes, waiting while more than the capacity is unplayed.
    void Write(int bytes);
    // Time until a byte written now would be heard.
    int DelayMs() const;

private:
    std::int64_t NowUs() const;
    // Guarded by mutex_.
    mutable std::mutex mutex_;
    std::int64_t byteRate_ = 0;
    std::int64_t playStartUs_ = -1;  // when the queued sound started playing
    std::int64_t queuedUs_ = 0;      // sound written since playStartUs_
};

}  // namespace zavo
