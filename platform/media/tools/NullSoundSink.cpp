/*
 * Imitates a sound device by timing alone: writes extend a stretch of playing time and block while
 * it exceeds the capacity, and the delay is what remains of it.
 */
#include "NullSoundSink.h"

#include <algorithm>
#include <thread>

namespace zavo {

std::int64_t NullSoundSink::NowUs() const {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void NullSoundSink::SetByteRate(int bytesPerSecond) {
    std::lock_guard<std::mutex> lock(mutex_);
    byteRate_ = bytesPerSecond;
}

void NullSoundSink::Write(int bytes) {
    std::int64_t waitUntil = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (byteRate_ <= 0)
            return;
        const std::int64_t now = NowUs();
        // On the first write, or once the queue has run dry, playing restarts now, so the gap is
        // not counted as sound played.
        if (playStartUs_ < 0 || playStartUs_ + queuedUs_ < now) {
            playStartUs_ = now;
            queuedUs_ = 0;
        }
        // At 176400 bytes per second, 17640 bytes add 100 ms.
        queuedUs_ += std::int64_t{bytes} * 1000000 / byteRate_;
        const std::int64_t capacityUs = kCapacityBytes * 1000000 / byteRate_;
        waitUntil = playStartUs_ + queuedUs_ - capacityUs;
    }
    // The sleep comes after the lock is released, so the delay can be read meanwhile.
    const std::int64_t now = NowUs();
    if (waitUntil > now)
        std::this_thread::sleep_for(std::chrono::microseconds(waitUntil - now));
}

int NullSoundSink::DelayMs() const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (playStartUs_ < 0)
        return 0;
    return static_cast<int>(std::max<std::int64_t>(0, playStartUs_ + queuedUs_ - NowUs()) / 1000);
}

}  // namespace zavo
