#include "FrameQueue.h"

namespace zavo {

FrameQueue::FrameQueue(int capacity) : capacity_(capacity > 0 ? capacity : 1) {}

FrameQueue::~FrameQueue() {
    Flush();
}

bool FrameQueue::Push(const Entry& entry) {
    std::unique_lock<std::mutex> lock(mutex_);
    cv_.wait(lock, [&] { return aborted_ || static_cast<int>(entries_.size()) < capacity_; });
    if (aborted_) {
        AVFrame* f = entry.frame;
        av_frame_free(&f);
        return false;
    }
    entries_.push_back(entry);
    cv_.notify_all();
    return true;
}

bool FrameQueue::Peek(Entry* entry, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!cv_.wait_for(lock, timeout, [&] { return aborted_ || !entries_.empty(); }))
        return false;
    if (aborted_)
        return false;
    *entry = entries_.front();
    return true;
}

void FrameQueue::Pop() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (entries_.empty())
        return;
    av_frame_free(&entries_.front().frame);
    entries_.pop_front();
    cv_.notify_all();
}

int FrameQueue::Count() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(entries_.size());
}

void FrameQueue::Flush() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Entry& e : entries_) av_frame_free(&e.frame);
    entries_.clear();
    cv_.notify_all();
}

void FrameQueue::Abort() {
    std::lock_guard<std::mutex> lock(mutex_);
    aborted_ = true;
    cv_.notify_all();
}

bool FrameQueue::IsAborted() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return aborted_;
}

}  // namespace zavo
