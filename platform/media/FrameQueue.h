// The small, counted, abortable queue of decoded pictures between the video
// decoder and the presenter. The decoder waits while it is full, which paces
// decoding to presentation; entries carry their generation (serial).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

extern "C" {
#include <libavutil/frame.h>
}

namespace zavo {

class FrameQueue {
public:
    struct Entry {
        AVFrame* frame = nullptr;  // null marks the end of the stream
        int serial = 0;
        std::int64_t ptsUs = 0;       // presentation time from the stream's start
        std::int64_t durationUs = 0;  // 0 when unknown
    };

    explicit FrameQueue(int capacity);
    ~FrameQueue();
    FrameQueue(const FrameQueue&) = delete;
    FrameQueue& operator=(const FrameQueue&) = delete;

    // Takes ownership; waits while full. False when aborted (the frame is freed).
    bool Push(const Entry& entry);
    // Waits up to `timeout` for the oldest entry and copies it without
    // removing it; false on time-out or abort.
    bool Peek(Entry* entry, std::chrono::milliseconds timeout);
    // Removes and frees the oldest entry.
    void Pop();
    int Count() const;
    // Frees every entry and wakes a waiting Push.
    void Flush();
    void Abort();
    bool IsAborted() const;

private:
    const int capacity_;
    // Everything below is guarded by mutex_.
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<Entry> entries_;
    bool aborted_ = false;
};

}  // namespace zavo
