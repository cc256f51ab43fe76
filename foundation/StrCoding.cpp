#include "StrCoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

#include "IconvConverter.h"
#include "TextCoding.h"

void StrCoding::GbkToUtf8(const char* text, int length, std::string& out) const {
    if (text == nullptr || length <= 0)
        return;
    zavo::IconvConverter cv("UTF-16LE", "GBK");
    size_t n = static_cast<size_t>(length);
    for (size_t i = 0; i < n;) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        std::string unit;
        if (i + 1 < n && cv.ok() && cv.Convert(text + i, 2, unit) && unit.size() == 2) {
            char16_t u = static_cast<char16_t>(static_cast<unsigned char>(unit[0]) |
                                               (static_cast<unsigned char>(unit[1]) << 8));
            zavo::AppendUtf8(out, u);
        } else {
            out.push_back('?');
        }
        i += 2;
    }
}

std::string StrCoding::UrlEncodeUtf8(const char* text) const {
    std::string out;
    if (text == nullptr)
        return out;
    std::string utf8;
    GbkToUtf8(text, static_cast<int>(std::strlen(text)), utf8);
    static const char kHex[] = "0123456789ABCDEF";
    for (unsigned char c : utf8) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            out.push_back(static_cast<char>(c));
        } else if (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r') {
            out.push_back('+');
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}
