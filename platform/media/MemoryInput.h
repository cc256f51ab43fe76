// Bytes in memory as the demuxer's input: the read and seek callbacks of a
// custom AVIO context over a span the caller keeps alive (fuzzing, tests).
#pragma once

#include <cstddef>
#include <cstdint>

namespace zavo {

class MemoryInput {
public:
    MemoryInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    // The AVIOContext callbacks; `opaque` is the MemoryInput.
    static int ReadPacket(void* opaque, std::uint8_t* buf, int size);
    static std::int64_t SeekPacket(void* opaque, std::int64_t offset, int whence);

private:
    const std::uint8_t* const data_;
    const std::size_t size_;
    std::size_t pos_ = 0;  // reader thread only
};

}  // namespace zavo
