/*
 * Passes frames from a producer to one consumer under a single mutex and condition variable. Each
 * queued entry gets an id, and Peek remembers the id it lent, so Pop can tell whether the front is
 * still the entry the consumer saw. Flush may run in between: it sets the lent frame aside instead
 * of freeing it, and the next Peek, Pop or the destructor releases it.
 */
#include "FrameQueue.h"

namespace zavo {

// At least 1, since with no room at all Push would wait until Abort.
FrameQueue::FrameQueue(int capacity) : capacity_(capacity > 0 ? capacity : 1) {}

FrameQueue::~FrameQueue() {
    Flush();
    std::lock_guard<std::mutex> lock(mutex_);
    FreeRetiredLocked();
}

void FrameQueue::FreeRetiredLocked() {
    av_frame_free(&retired_);
}

bool FrameQueue::Push(const Entry& entry) {
    std::unique_lock<std::mutex> lock(mutex_);
    cv_.wait(lock, [&] { return aborted_ || static_cast<int>(entries_.size()) < capacity_; });
    if (aborted_) {
        // A copy of the pointer, because av_frame_free nulls its argument and the entry is const;
        // a null end marker passes through harmlessly.
        AVFrame* f = entry.frame;
        av_frame_free(&f);
        return false;
    }
    entries_.push_back(Slot{nextId_++, entry});
    cv_.notify_all();
    return true;
}

bool FrameQueue::Peek(Entry* entry, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The consumer is done with what it was lent before.
    FreeRetiredLocked();
    lentRetired_ = false;
    lentId_ = 0;
    if (!cv_.wait_for(lock, timeout, [&] { return aborted_ || !entries_.empty(); }))
        return false;
    if (aborted_)
        return false;
    // The caller receives a copy of the entry, but the frame still belongs to the queue and must
    // not be freed by the caller.
    lentId_ = entries_.front().id;
    *entry = entries_.front().entry;
    return true;
}

void FrameQueue::Pop() {
    std::lock_guard<std::mutex> lock(mutex_);
    FreeRetiredLocked();
    const bool retired = lentRetired_;
    const std::uint64_t lent = lentId_;
    lentRetired_ = false;
    lentId_ = 0;
    // A flush took the lent entry: what is queued now was never seen.
    if (retired || entries_.empty() || (lent != 0 && entries_.front().id != lent))
        return;
    // Reached also without a preceding Peek (lent is 0), in which case the oldest entry goes.
    av_frame_free(&entries_.front().entry.frame);
    entries_.pop_front();
    cv_.notify_all();
}

int FrameQueue::Count() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(entries_.size());
}

void FrameQueue::Flush() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Slot& s : entries_) {
        // Ids start at 1, so a lentId_ of 0 matches no slot.
        if (s.id == lentId_ && !lentRetired_) {
            // The consumer may be reading it: freed at its next Peek or Pop.
            FreeRetiredLocked();
            retired_ = s.entry.frame;
            // A separate flag is needed because a lent end marker has a null frame, which retired_
            // alone could not tell from nothing retired.
            lentRetired_ = true;
        } else {
            av_frame_free(&s.entry.frame);
        }
    }
    entries_.clear();
    cv_.notify_all();
}

void FrameQueue::Abort() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Queued entries stay until Flush or destruction, but Peek no longer hands them out.
    aborted_ = true;
    cv_.notify_all();
}

bool FrameQueue::IsAborted() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return aborted_;
}

}  // namespace zavo
