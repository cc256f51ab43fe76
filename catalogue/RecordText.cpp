#include "RecordText.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace zavo {

std::size_t GbkCutLength(const char* gbk, std::size_t len, std::size_t max) {
    if (gbk == nullptr)
        return 0;
    std::size_t n = strnlen(gbk, len);
    std::size_t at = 0;
    while (at < n) {
        auto lead = static_cast<unsigned char>(gbk[at]);
        std::size_t width = (lead >= 0x81 && lead <= 0xFE && at + 1 < n) ? 2 : 1;
        if (at + width > max)
            break;
        at += width;
    }
    return at;
}

std::size_t CopyGbkText(char* dst, std::size_t size, const char* gbk) {
    if (dst == nullptr || size == 0)
        return 0;
    std::size_t n = GbkCutLength(gbk, static_cast<std::size_t>(-1), size - 1);
    if (n > 0)
        std::memcpy(dst, gbk, n);
    dst[n] = '\0';
    return n;
}

namespace {

// One UTF-8 to GBK descriptor per thread, opened on first use: readers
// convert thousands of titles per document.
class Utf8ToGbkConverter {
public:
    Utf8ToGbkConverter() : cd_(iconv_open("GBK", "UTF-8")) {}
    ~Utf8ToGbkConverter() {
        if (ok())
            iconv_close(cd_);
    }
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return cd_; }

private:
    iconv_t cd_;
};

// Length of the well-formed UTF-8 sequence at s (n bytes left), 0 if none.
std::size_t SequenceLength(const unsigned char* s, std::size_t n) {
    std::size_t len = s[0] >= 0xF0 && s[0] <= 0xF4 ? 4 : s[0] >= 0xE0 ? 3 : s[0] >= 0xC2 ? 2 : 0;
    if (len == 0 || len > n)
        return 0;
    for (std::size_t i = 1; i < len; ++i)
        if ((s[i] & 0xC0) != 0x80)
            return 0;
    return len;
}

// Converts n bytes of UTF-8 into out (room bytes, at least n: GBK never
// takes more bytes than UTF-8 for the same text, nor does one "?" for a
// refused byte or character). Returns the bytes written; no terminator.
std::size_t ConvertUtf8ToGbk(const char* utf8, std::size_t n, char* out, std::size_t room) {
    std::size_t ascii = 0;
    while (ascii < n && static_cast<unsigned char>(utf8[ascii]) < 0x80) ++ascii;
    if (ascii == n) {
        std::size_t k = n < room ? n : room;
        std::memcpy(out, utf8, k);
        return k;
    }
    thread_local Utf8ToGbkConverter converter;
    if (!converter.ok())
        return 0;
    iconv(converter.get(), nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(utf8);
    std::size_t left = n;
    char* dst = out;
    std::size_t free = room;
    while (left > 0) {
        if (iconv(converter.get(), &src, &left, &dst, &free) != static_cast<std::size_t>(-1))
            break;
        if ((errno != EILSEQ && errno != EINVAL) || free == 0)
            break;
        // A character GBK lacks, or bytes that are no UTF-8: one "?" each.
        std::size_t skip = SequenceLength(reinterpret_cast<unsigned char*>(src), left);
        if (skip == 0)
            skip = 1;
        *dst++ = '?';
        --free;
        src += skip;
        left -= skip;
        iconv(converter.get(), nullptr, nullptr, nullptr, nullptr);
    }
    return room - free;
}

}  // namespace

std::string Utf8ToGbk(const char* utf8) {
    if (utf8 == nullptr)
        return std::string();
    std::size_t n = std::strlen(utf8);
    std::string out(n, '\0');
    out.resize(ConvertUtf8ToGbk(utf8, n, out.data(), out.size()));
    return out;
}

std::size_t CopyUtf8AsGbk(char* dst, std::size_t size, const char* utf8) {
    if (dst == nullptr || size == 0)
        return 0;
    if (utf8 == nullptr) {
        dst[0] = '\0';
        return 0;
    }
    // Display texts are short: convert on the stack, then cut whole characters.
    constexpr std::size_t kStack = 4096;
    std::size_t n = std::strlen(utf8);
    if (n >= kStack)
        return CopyGbkText(dst, size, Utf8ToGbk(utf8).c_str());
    char buf[kStack];
    buf[ConvertUtf8ToGbk(utf8, n, buf, n)] = '\0';
    return CopyGbkText(dst, size, buf);
}

bool Utf8FitsGbk(const char* utf8) {
    if (utf8 == nullptr)
        return true;
    std::size_t left = std::strlen(utf8);
    std::size_t ascii = 0;
    while (ascii < left && static_cast<unsigned char>(utf8[ascii]) < 0x80) ++ascii;
    if (ascii == left)
        return true;
    thread_local Utf8ToGbkConverter converter;
    if (!converter.ok())
        return false;
    iconv(converter.get(), nullptr, nullptr, nullptr, nullptr);
    std::string out(left, '\0');
    char* src = const_cast<char*>(utf8);
    char* dst = out.data();
    std::size_t free = out.size();
    return iconv(converter.get(), &src, &left, &dst, &free) != static_cast<std::size_t>(-1) &&
           left == 0;
}

bool FitsField(const char* text, std::size_t size) {
    return text == nullptr || (size > 0 && strnlen(text, size) < size);
}

}  // namespace zavo
