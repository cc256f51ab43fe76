// The player's sound output: a fixed ring of PCM blocks over a SoundDevice.
// Writes fill the current block, full blocks go to the device, and the writer
// waits while no block is free, which paces the decoder to the sound card.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "PcmFormat.h"
#include "SoundDevice.h"

namespace zavo {

class SoundOutput {
public:
    static constexpr int kBlockCount = 3;
    static constexpr int kBlockBytes = 8192;

    SoundOutput() = default;
    ~SoundOutput();
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;

    // Allocates the blocks and opens the default output. False when there is
    // no sound device or it refuses the format (LastError says why).
    bool Open(const PcmFormat& format, int blockCount = kBlockCount, int blockBytes = kBlockBytes);
    // Copies data into the blocks; a block that fills is queued on the device,
    // and while every block is queued the call waits for one to complete.
    // Data shorter than a block stays until later data fills it. False when
    // the output is not open or was aborted while waiting.
    bool Write(const std::uint8_t* data, std::size_t bytes);
    // Wakes a waiting Write and makes it return false; later Writes also fail
    // until the next Open. Callable from any thread.
    void Abort();
    // Waits until every queued block has played (at most timeoutMs), drops
    // the partly filled block and closes the device.
    void Release(int timeoutMs = 2000);

    bool IsOpen() const { return device_.IsOpen(); }
    std::string LastError() const { return device_.LastError(); }
    const PcmFormat& Format() const { return format_; }
    int FreeBlocks() const;
    // Time until a byte written now is heard, in milliseconds: the queued
    // blocks, the partly filled block and the device's own buffer.
    int DelayMs() const;

private:
    struct Block {
        std::vector<std::uint8_t> bytes;
        SoundBlock header;
        std::size_t fill = 0;
    };
    static void OnDone(SoundBlock* block, void* ctx);

    SoundDevice device_;
    PcmFormat format_;
    // The ring; its size is fixed between Open and Release.
    std::vector<Block> blocks_;
    int current_ = 0;  // block being filled; touched only by the writer
    // Bytes in the block being filled; written by the writer, read by DelayMs.
    std::atomic<std::size_t> pending_{0};

    // Guarded by mutex_, shared with the device's completion notices.
    mutable std::mutex mutex_;
    std::condition_variable freed_;
    int free_ = 0;
    bool aborted_ = false;
};

}  // namespace zavo
