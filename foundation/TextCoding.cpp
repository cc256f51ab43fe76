#include "TextCoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

#include "IconvConverter.h"

namespace {

void AppendUtf16(std::u16string& out, char32_t cp) {
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(cp));
    }
}

// The code point at wide[i] (advancing i); unpaired surrogates give 0xFFFD
// and set *bad.
char32_t NextCodePoint(const std::u16string& wide, size_t& i, bool* bad) {
    char16_t u = wide[i++];
    *bad = false;
    if (u >= 0xD800 && u <= 0xDBFF && i < wide.size() && wide[i] >= 0xDC00 && wide[i] <= 0xDFFF) {
        char32_t cp = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (wide[i] - 0xDC00);
        ++i;
        return cp;
    }
    if (u >= 0xD800 && u <= 0xDFFF) {
        *bad = true;
        return 0xFFFD;
    }
    return u;
}

}  // namespace

std::u16string Utf8ToWide(const char* utf8) {
    std::u16string out;
    if (utf8 == nullptr)
        return out;
    iconv_t cd = iconv_open("UTF-32LE", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return out;
    char* src = const_cast<char*>(utf8);
    size_t left = std::strlen(utf8);
    char buf[256];
    while (left > 0) {
        char* dst = buf;
        size_t room = sizeof buf;
        size_t r = iconv(cd, &src, &left, &dst, &room);
        int err = errno;
        for (char* q = buf; q + 3 < dst; q += 4) {
            char32_t cp = static_cast<unsigned char>(q[0]) |
                          (static_cast<unsigned char>(q[1]) << 8) |
                          (static_cast<unsigned char>(q[2]) << 16) |
                          (static_cast<char32_t>(static_cast<unsigned char>(q[3])) << 24);
            AppendUtf16(out, cp);
        }
        if (r == static_cast<size_t>(-1) && err != E2BIG) {
            // A byte that starts no valid (or no complete) sequence.
            out.push_back(u'\uFFFD');
            ++src;
            --left;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

char* WideToOem(const std::u16string& wide, char* buf, std::size_t size) {
    if (buf == nullptr)
        return nullptr;
    zavo::IconvConverter cv("GBK", "UTF-32LE");
    if (!cv.ok())
        return nullptr;
    std::string narrow;
    for (size_t i = 0; i < wide.size();) {
        bool bad = false;
        char32_t cp = NextCodePoint(wide, i, &bad);
        char in[4] = {static_cast<char>(cp & 0xFF), static_cast<char>((cp >> 8) & 0xFF),
                      static_cast<char>((cp >> 16) & 0xFF), static_cast<char>(cp >> 24)};
        if (bad || !cv.Convert(in, 4, narrow))
            narrow.push_back('?');
    }
    if (narrow.size() + 1 > size)
        return nullptr;
    std::memcpy(buf, narrow.data(), narrow.size());
    buf[narrow.size()] = '\0';
    return buf;
}

std::string UrlFileName(const char* text) {
    if (text == nullptr)
        return {};
    const char* slash = std::strrchr(text, '/');
    const char* back = std::strrchr(text, '\\');
    const char* last = slash > back ? slash : back;
    return last != nullptr ? std::string(last + 1) : std::string(text);
}

namespace zavo {

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string WideToUtf8(const std::u16string& wide) {
    std::string out;
    for (size_t i = 0; i < wide.size();) {
        bool bad = false;
        AppendUtf8(out, NextCodePoint(wide, i, &bad));
    }
    return out;
}

}  // namespace zavo
