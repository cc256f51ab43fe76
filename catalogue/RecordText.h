// Filling the text fields of records. Service texts (title, drama, catName,
// itemTitle) arrive as UTF-8 and are held as GBK; a GBK text that is too long
// is cut before a whole character, never between its two bytes.
// Use: zavo::CopyUtf8AsGbk(item.title, fieldText); zavo::CopyGbkText(item.title, gbk);
#pragma once

#include <cstddef>
#include <string>

#include "BoundedCopy.h"

namespace zavo {

// Number of leading bytes of the GBK text (len bytes, or up to its zero byte)
// that fit into max bytes without splitting a two-byte character. A lead byte
// (0x81-0xFE) with a following byte counts as one two-byte character.
std::size_t GbkCutLength(const char* gbk, std::size_t len, std::size_t max);

// Copies GBK text into dst (size bytes with the terminator), cut by
// GbkCutLength. Returns the bytes written before the terminator.
std::size_t CopyGbkText(char* dst, std::size_t size, const char* gbk);

// UTF-8 to GBK (characters GBK lacks become "?"), then CopyGbkText.
std::size_t CopyUtf8AsGbk(char* dst, std::size_t size, const char* utf8);

// The GBK form of a UTF-8 text, whole.
std::string Utf8ToGbk(const char* utf8);

// Whether the UTF-8 text is well formed and GBK holds every one of its
// characters (Utf8ToGbk would write no "?").
bool Utf8FitsGbk(const char* utf8);

// Whether the text fits a field of size bytes with its terminator uncut.
bool FitsField(const char* text, std::size_t size);

template <std::size_t N>
inline std::size_t CopyGbkText(char (&dst)[N], const char* gbk) {
    return CopyGbkText(dst, N, gbk);
}

template <std::size_t N>
inline std::size_t CopyUtf8AsGbk(char (&dst)[N], const char* utf8) {
    return CopyUtf8AsGbk(dst, N, utf8);
}

template <std::size_t N>
inline bool FitsField(const char (&)[N], const char* text) {
    return FitsField(text, N);
}

}  // namespace zavo
