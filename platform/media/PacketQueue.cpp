/*
 * Passes packets between threads under one mutex and keeps running totals of bytes and duration
 * beside the deque. Put adds to the totals, Get and TrimTo subtract the same amounts and Flush
 * zeroes them, so the fill waits compare a sum instead of walking the entries. A null packet is
 * queued like any other entry but adds nothing to the totals. Abort is permanent: from then on Put
 * frees what it is given and Get returns false.
 */
#include "PacketQueue.h"

#include <algorithm>

namespace zavo {

PacketQueue::PacketQueue(std::function<void()> onPop) : onPop_(std::move(onPop)) {}

PacketQueue::~PacketQueue() {
    // This runs the pop callback one last time, so whatever it captured must still be alive here.
    Flush();
}

void PacketQueue::SetTimeBase(int num, int den) {
    std::lock_guard<std::mutex> lock(mutex_);
    tbNum_ = num > 0 ? num : 1;
    tbDen_ = den > 0 ? den : 1000000;
}

// Reads the time base, so callers hold mutex_. Multiplying before dividing keeps the fraction:
// 3000 units at 1/90000 give 33333 µs.
std::int64_t PacketQueue::ToUs(std::int64_t d) const {
    return d * 1000000 * tbNum_ / tbDen_;
}

bool PacketQueue::Put(AVPacket* packet, int serial, int paramsGen) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!aborted_) {
            entries_.push_back(Entry{packet, serial, paramsGen});
            if (packet != nullptr) {
                bytes_ += packet->size;
                // A negative duration counts as zero; the subtractions in Get and TrimTo clamp the
                // same way, or the total would drift.
                duration_ += std::max<std::int64_t>(0, packet->duration);
                if (packet->pts != AV_NOPTS_VALUE)
                    lastPts_ = std::max(lastPts_, packet->pts);
            }
            // Get and the fill waits share this condition with different predicates, so waking a
            // single thread could pick one that cannot proceed.
            cv_.notify_all();
            return true;
        }
    }
    av_packet_free(&packet);
    return false;
}

bool PacketQueue::Get(Entry* entry) {
    {
        std::unique_lock<std::mutex> lock(mutex_);
        cv_.wait(lock, [&] { return aborted_ || !entries_.empty(); });
        if (aborted_)
            return false;
        *entry = entries_.front();
        entries_.pop_front();
        if (entry->packet != nullptr) {
            bytes_ -= entry->packet->size;
            duration_ -= std::max<std::int64_t>(0, entry->packet->duration);
        }
        if (entries_.empty())
            lastPts_ = INT64_MIN;
    }
    if (onPop_)
        onPop_();
    return true;
}

bool PacketQueue::WaitFill(std::int64_t us) {
    std::unique_lock<std::mutex> lock(mutex_);
    cv_.wait(lock, [&] {
        if (aborted_ || ToUs(duration_) >= us)
            return true;
        return !entries_.empty() && entries_.back().packet == nullptr;
    });
    return !aborted_;
}

bool PacketQueue::WaitFillFor(std::int64_t us, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    return cv_.wait_for(lock, timeout, [&] {
        if (aborted_ || ToUs(duration_) >= us)
            return true;
        return !entries_.empty() && entries_.back().packet == nullptr;
    });
}

void PacketQueue::Flush() {
    std::deque<Entry> old;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        old.swap(entries_);
        bytes_ = 0;
        duration_ = 0;
        lastPts_ = INT64_MIN;
    }
    // The entries were swapped out under the lock, so freeing them does not hold up other threads.
    for (Entry& e : old) av_packet_free(&e.packet);
    if (onPop_)
        onPop_();
}

int PacketQueue::TrimTo(std::int64_t us) {
    int dropped = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // With three packets of 400000 µs and a limit of 1000000, one is dropped and 800000
        // remain. An end marker at the front stops the loop and stays queued.
        while (!entries_.empty() && ToUs(duration_) > us && entries_.front().packet != nullptr) {
            Entry e = entries_.front();
            entries_.pop_front();
            bytes_ -= e.packet->size;
            duration_ -= std::max<std::int64_t>(0, e.packet->duration);
            av_packet_free(&e.packet);
            ++dropped;
        }
    }
    if (dropped > 0 && onPop_)
        onPop_();
    return dropped;
}

void PacketQueue::Abort() {
    std::lock_guard<std::mutex> lock(mutex_);
    aborted_ = true;
    cv_.notify_all();
}

int PacketQueue::Count() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(entries_.size());
}

std::int64_t PacketQueue::Bytes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return bytes_;
}

std::int64_t PacketQueue::DurationUs() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return ToUs(duration_);
}

bool PacketQueue::HasEnd() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return !entries_.empty() && entries_.back().packet == nullptr;
}

std::int64_t PacketQueue::LastPts() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lastPts_;
}

}  // namespace zavo
