/*
 * Cuts writes of any size into fixed blocks for the device and holds the writer back while the
 * ring is full. Write fills and queues the current block, then waits for a free one; OnDone counts
 * blocks back and wakes it. free_ counts the blocks not on the device, including the one being
 * filled. Release must not overlap a Write, since it clears the ring the writer uses without a
 * lock.
 */
#include "SoundOutput.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace zavo {

SoundOutput::~SoundOutput() {
    // Closes the device while the mutex, condition and blocks its callback relies on still exist;
    // device_ is declared before them and so is destroyed after them.
    Release(0);
}

bool SoundOutput::Open(const PcmFormat& format, int blockCount, int blockBytes) {
    Release(0);
    if (blockCount < 2 || blockBytes <= 0 || format.BlockAlign() <= 0 ||
        blockBytes % format.BlockAlign() != 0) {
        return false;
    }
    format_ = format;
    blocks_.clear();
    blocks_.resize(static_cast<std::size_t>(blockCount));
    for (Block& b : blocks_) {
        b.bytes.assign(static_cast<std::size_t>(blockBytes), 0);
        // The header points into this block, so blocks_ must not be resized while the device is
        // open.
        b.header.data = b.bytes.data();
        b.header.user = &b;
    }
    current_ = 0;
    pending_.store(0);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        free_ = blockCount;
        aborted_ = false;
    }
    if (!device_.Open(format, &SoundOutput::OnDone, this)) {
        blocks_.clear();
        return false;
    }
    return true;
}

void SoundOutput::OnDone(SoundBlock*, void* ctx) {
    auto* self = static_cast<SoundOutput*>(ctx);
    {
        std::lock_guard<std::mutex> lock(self->mutex_);
        ++self->free_;
    }
    self->freed_.notify_all();
}

bool SoundOutput::Write(const std::uint8_t* data, std::size_t bytes) {
    if (!device_.IsOpen() || blocks_.empty())
        return false;
    while (bytes > 0) {
        Block& b = blocks_[static_cast<std::size_t>(current_)];
        const std::size_t room = b.bytes.size() - b.fill;
        const std::size_t n = std::min(room, bytes);
        std::memcpy(b.bytes.data() + b.fill, data, n);
        b.fill += n;
        data += n;
        bytes -= n;
        pending_.store(b.fill, std::memory_order_relaxed);
        if (b.fill < b.bytes.size())
            break;
        b.header.length = static_cast<std::uint32_t>(b.bytes.size());
        {
            std::unique_lock<std::mutex> lock(mutex_);
            if (aborted_)
                return false;
            // Counted before Queue, as the device thread may finish the block and run OnDone
            // before Queue returns.
            --free_;
        }
        if (!device_.Queue(&b.header)) {
            std::lock_guard<std::mutex> lock(mutex_);
            ++free_;
            return false;
        }
        {
            std::unique_lock<std::mutex> lock(mutex_);
            freed_.wait(lock, [&] { return free_ > 0 || aborted_; });
            if (aborted_)
                return false;
        }
        // Blocks complete in queue order, so the free one is the next in the ring. With three
        // blocks, the writer first waits after queuing the third, until the first comes back.
        current_ = (current_ + 1) % static_cast<int>(blocks_.size());
        blocks_[static_cast<std::size_t>(current_)].fill = 0;
        pending_.store(0, std::memory_order_relaxed);
    }
    return true;
}

void SoundOutput::Abort() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        aborted_ = true;
    }
    freed_.notify_all();
}

void SoundOutput::Release(int timeoutMs) {
    if (!device_.IsOpen()) {
        blocks_.clear();
        return;
    }
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // A partly filled block was never queued and counts as free, so it does not prolong the
        // wait. A timeout of 0 only checks.
        freed_.wait_for(lock, std::chrono::milliseconds(std::max(0, timeoutMs)),
                        [&] { return free_ == static_cast<int>(blocks_.size()); });
    }
    // Close hands back whatever is still queued, so every block is free after it.
    device_.Close();
    blocks_.clear();
}

int SoundOutput::FreeBlocks() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return free_;
}

int SoundOutput::DelayMs() const {
    const int bps = format_.BytesPerSecond();
    if (bps <= 0 || !device_.IsOpen())
        return 0;
    const std::size_t fill = pending_.load(std::memory_order_relaxed);
    // 4096 bytes in the current block at 176400 bytes a second add 23 ms.
    return device_.DelayMs() + static_cast<int>(fill * 1000 / static_cast<std::size_t>(bps));
}

}  // namespace zavo
