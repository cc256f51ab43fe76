#include "RecordText.h"

#include <cstring>

#include "TextCoding.h"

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

std::string Utf8ToGbk(const char* utf8) {
    std::u16string wide = Utf8ToWide(utf8);
    // Every UTF-16 unit becomes at most two GBK bytes.
    std::string buf(wide.size() * 2 + 1, '\0');
    if (WideToOem(wide, buf.data(), buf.size()) == nullptr)
        return std::string();
    buf.resize(std::strlen(buf.c_str()));
    return buf;
}

std::size_t CopyUtf8AsGbk(char* dst, std::size_t size, const char* utf8) {
    std::string gbk = Utf8ToGbk(utf8);
    return CopyGbkText(dst, size, gbk.c_str());
}

bool FitsField(const char* text, std::size_t size) {
    return text == nullptr || (size > 0 && strnlen(text, size) < size);
}

}  // namespace zavo
