/*
 * Serves a fixed span of memory to libavformat through two static callbacks, which recover their
 * object from the opaque pointer. Reads copy from the current position and advance it; seeks check
 * a target and move that same position, so the next read continues there. The position stays
 * between 0 and the size, so the subtraction in the read cannot wrap.
 */
#include "MemoryInput.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
}

namespace zavo {

int MemoryInput::ReadPacket(void* opaque, std::uint8_t* buf, int size) {
    auto* self = static_cast<MemoryInput*>(opaque);
    if (size <= 0)
        return 0;
    const std::size_t left = self->size_ - self->pos_;
    if (left == 0)
        return AVERROR_EOF;
    // A request past the end is shortened: with 10 bytes, position 8 and size 4, n is 2, and the
    // next read reports end of file.
    const std::size_t n = std::min(left, static_cast<std::size_t>(size));
    std::memcpy(buf, self->data_ + self->pos_, n);
    self->pos_ += n;
    return static_cast<int>(n);
}

std::int64_t MemoryInput::SeekPacket(void* opaque, std::int64_t offset, int whence) {
    auto* self = static_cast<MemoryInput*>(opaque);
    const auto size = static_cast<std::int64_t>(self->size_);
    // A size query must leave the position alone, so it returns before any seeking.
    if ((whence & AVSEEK_SIZE) != 0)
        return size;
    std::int64_t base = 0;
    switch (whence & ~AVSEEK_FORCE) {
        case SEEK_SET:
            break;
        case SEEK_CUR:
            base = static_cast<std::int64_t>(self->pos_);
            break;
        case SEEK_END:
            base = size;
            break;
        default:
            return AVERROR(EINVAL);
    }
    // Offsets from damaged files may be anything: no overflow, no position
    // outside the bytes.
    if ((offset > 0 && base > INT64_MAX - offset) || base + offset < 0 || base + offset > size)
        return AVERROR(EINVAL);
    self->pos_ = static_cast<std::size_t>(base + offset);
    return base + offset;
}

}  // namespace zavo
