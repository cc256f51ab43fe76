// The small, counted, abortable queue of decoded pictures between the video
// decoder and the presenter. The decoder waits while it is full, which paces
// decoding to presentation; entries carry their generation (serial).
// One consumer peeks and pops; the entry it peeked stays valid until its next
// Peek or Pop, even when another thread flushes the queue meanwhile (a seek
// while the presenter converts that picture).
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
    // Waits up to `timeout` for the oldest entry and lends it without
    // removing it; false on time-out or abort. The lent frame stays valid
    // until the next Peek or Pop.
    bool Peek(Entry* entry, std::chrono::milliseconds timeout);
    // Removes and frees the entry last lent by Peek; when a flush has already
    // removed it, frees it and leaves the queue as it is.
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
    struct Slot {
        std::uint64_t id;
        Entry entry;
    };
    void FreeRetiredLocked();

    std::deque<Slot> entries_;
    std::uint64_t nextId_ = 1;
    std::uint64_t lentId_ = 0;        // the entry Peek lent, 0 when none
    AVFrame* retired_ = nullptr;      // the lent frame a flush removed
    bool lentRetired_ = false;        // the lent entry is no longer queued
    bool aborted_ = false;
};

}  // namespace zavo
