// Bounded copies into the fixed-width text fields of records and jobs.
// Use: zavo::CopyText(job.url, url) for an array field, or
// zavo::CopyText(buf, size, src) for a buffer and its size. The copy is cut at
// size - 1 bytes and always terminated; a null source gives an empty text.
#pragma once

#include <cstddef>
#include <cstring>

namespace zavo {

// Copies at most len bytes of src (stopping early at a zero byte), cut at
// size - 1 and terminated. Returns the number of bytes written before the
// terminator. Nothing happens when size is 0.
inline std::size_t CopyBytes(char* dst, std::size_t size, const char* src, std::size_t len) {
    if (dst == nullptr || size == 0)
        return 0;
    std::size_t n = 0;
    if (src != nullptr) {
        n = strnlen(src, len);
        if (n > size - 1)
            n = size - 1;
        std::memcpy(dst, src, n);
    }
    dst[n] = '\0';
    return n;
}

inline std::size_t CopyText(char* dst, std::size_t size, const char* src) {
    return CopyBytes(dst, size, src, static_cast<std::size_t>(-1));
}

template <std::size_t N>
inline std::size_t CopyText(char (&dst)[N], const char* src) {
    return CopyText(dst, N, src);
}

}  // namespace zavo
