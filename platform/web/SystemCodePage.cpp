#include "SystemCodePage.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

#include <QList>

namespace zavo {
namespace {

// Runs iconv over the whole input; on an unconvertible or invalid unit the
// input skips unitSize bytes and `replacement` is written instead.
std::string Convert(const char* to, const char* from, const char* in, size_t inLength,
                    size_t unitSize, const std::string& replacement) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    std::string out;
    std::vector<char> buffer(4096);
    char* src = const_cast<char*>(in);
    size_t srcLeft = inLength;
    while (srcLeft > 0) {
        char* dst = buffer.data();
        size_t dstLeft = buffer.size();
        const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buffer.data(), buffer.size() - dstLeft);
        if (r != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) continue;
        // EILSEQ or EINVAL: replace one unit and go on.
        const size_t skip = srcLeft < unitSize ? srcLeft : unitSize;
        src += skip;
        srcLeft -= skip;
        out += replacement;
    }
    iconv_close(cd);
    return out;
}

}  // namespace

std::string ToSystemCodePage(const QString& text) {
    // UTF-32 input makes every character one 4-byte unit, so a character GBK
    // lacks (an emoji, say) is replaced whole.
    const QList<uint> ucs4 = text.toUcs4();
    const char* utf32 = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? "UTF-32LE" : "UTF-32BE";
    return Convert("GBK", utf32, reinterpret_cast<const char*>(ucs4.constData()),
                   static_cast<size_t>(ucs4.size()) * sizeof(uint), sizeof(uint), "?");
}

QString FromSystemCodePage(const std::string& bytes) {
    const std::string utf8 = Convert("UTF-8", "GBK", bytes.data(), bytes.size(), 1, "\xEF\xBF\xBD");
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace zavo
