// A counted, abortable queue of demuxed packets for one stream. Every entry
// carries the generation (serial) it was read in, so that a consumer drops
// what an older start, seek or reconnect left behind.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

extern "C" {
#include <libavcodec/packet.h>
#include <libavutil/avutil.h>
}

namespace zavo {

class PacketQueue {
public:
    struct Entry {
        AVPacket* packet = nullptr;  // null marks the end of the stream
        int serial = 0;
        int paramsGen = 0;  // which codec parameters the packet belongs to
    };

    // `onPop` runs (without the queue lock) whenever space was freed: the
    // reader waits on it for back-pressure.
    explicit PacketQueue(std::function<void()> onPop = {});
    ~PacketQueue();
    PacketQueue(const PacketQueue&) = delete;
    PacketQueue& operator=(const PacketQueue&) = delete;

    // Replaces the space notice; set before the queue is shared.
    void SetOnPop(std::function<void()> onPop) { onPop_ = std::move(onPop); }
    // Microseconds per packet duration unit, for Duration().
    void SetTimeBase(int num, int den);
    // Takes ownership of the packet (null queues the end marker). False once
    // aborted; the packet is freed then.
    bool Put(AVPacket* packet, int serial, int paramsGen);
    // Waits for an entry; false when aborted. The caller owns entry->packet.
    bool Get(Entry* entry);
    // Waits until the queue holds `us` of packets or the end marker; false
    // when aborted.
    bool WaitFill(std::int64_t us);
    // As WaitFill, for at most `timeout`: false when it passed first.
    bool WaitFillFor(std::int64_t us, std::chrono::milliseconds timeout);
    // Frees every entry (a seek or a reconnect).
    void Flush();
    // Drops the oldest packets until at most `us` remain (live streams while
    // paused). Returns how many were dropped.
    int TrimTo(std::int64_t us);
    void Abort();

    int Count() const;
    std::int64_t Bytes() const;
    std::int64_t DurationUs() const;
    bool HasEnd() const;
    // Largest presentation time queued, in stream units; INT64_MIN if none.
    std::int64_t LastPts() const;

private:
    std::int64_t ToUs(std::int64_t d) const;

    std::function<void()> onPop_;
    // Everything below is guarded by mutex_.
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<Entry> entries_;
    std::int64_t bytes_ = 0;
    std::int64_t duration_ = 0;  // in time-base units
    std::int64_t lastPts_ = INT64_MIN;
    int tbNum_ = 1, tbDen_ = 1000000;
    bool aborted_ = false;
};

}  // namespace zavo
