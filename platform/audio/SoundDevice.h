// The system's default sound output as a queue of caller-owned PCM blocks:
// open with a format and a completion callback, queue blocks, one completion
// notice per block from the device's own thread, reset, close. Backed by SDL2.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

#include "PcmFormat.h"

namespace zavo {

// One block of sound handed to the device. The caller owns the memory; from
// Queue until its completion notice the device reads it and the caller must
// neither change nor free it.
struct SoundBlock {
    const std::uint8_t* data = nullptr;
    std::uint32_t length = 0;  // bytes to play
    void* user = nullptr;      // the caller's own tag, untouched by the device
};

class SoundDevice {
public:
    // Called once per queued block when the device has played it, or when a
    // Reset or Close hands it back unplayed. Runs on the device's own thread
    // (or on the thread calling Reset/Close); it may call Queue, never Close.
    using DoneCallback = void (*)(SoundBlock* block, void* ctx);

    SoundDevice() = default;
    ~SoundDevice();
    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

    // Opens the default output with exactly this format (the backend converts
    // when the hardware differs). False when there is no sound device or it
    // refuses the format; LastError then says why.
    bool Open(const PcmFormat& format, DoneCallback done, void* ctx);
    // Appends a block to the play queue. False when the device is not open,
    // the block is empty or its length is not a whole number of sample frames.
    bool Queue(SoundBlock* block);
    // Hands every queued block back (done notices) without playing the rest.
    void Reset();
    // Reset, then closes the device. Safe to call when not open.
    void Close();

    bool IsOpen() const;
    const PcmFormat& Format() const { return format_; }
    std::string LastError() const;
    // Bytes queued and not yet played.
    std::size_t QueuedBytes() const;
    // Time until a sample queued now is heard: the queue plus the backend's
    // own buffer, in milliseconds.
    int DelayMs() const;

private:
    static void Feed(void* self, std::uint8_t* stream, int len);
    void FeedLocked(std::uint8_t* stream, int len, std::deque<SoundBlock*>* finished);

    // Written by Open and Close on the owner's thread, before the backend's
    // thread starts and after it has stopped.
    std::uint32_t device_ = 0;
    PcmFormat format_;
    DoneCallback done_ = nullptr;
    void* ctx_ = nullptr;
    int backendFrames_ = 0;  // frames the backend buffers per period

    // Guarded by mutex_; shared by the caller's threads and the device thread.
    mutable std::mutex mutex_;
    std::deque<SoundBlock*> queue_;
    std::size_t headOffset_ = 0;  // bytes of queue_.front() already played
    std::size_t queuedBytes_ = 0;
    std::string error_;
};

}  // namespace zavo
