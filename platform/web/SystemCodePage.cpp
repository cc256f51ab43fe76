#include "SystemCodePage.h"

#include <vector>

#include "StrCoding.h"
#include "TextCoding.h"

namespace zavo {

std::string ToSystemCodePage(const QString& text) {
    // GBK needs at most two bytes per UTF-16 unit; one more for the terminator.
    std::vector<char> buffer(static_cast<size_t>(text.size()) * 2 + 1);
    if (WideToOem(text.toStdU16String(), buffer.data(), buffer.size()) == nullptr)
        return {};
    return std::string(buffer.data());
}

QString FromSystemCodePage(const char* gbk) {
    if (gbk == nullptr)
        return {};
    std::string utf8;
    StrCoding().GbkToUtf8(gbk, static_cast<int>(std::char_traits<char>::length(gbk)), utf8);
    return QString::fromUtf8(utf8.c_str());
}

}  // namespace zavo
