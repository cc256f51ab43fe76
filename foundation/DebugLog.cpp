/*
 * Turns a printf-style message into one line on standard error, prefixed with the process id.
 * DebugLog asks DebugLogEnabled first, formats into a stack buffer, passes the text byte by byte
 * through PutEscaped into a second buffer and hands that to a single write. Text too long for the
 * buffers is cut, but the closing newline still goes out.
 */
#include "DebugLog.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zavo {
namespace {

constexpr std::size_t kLineBytes = 2048;

// Appends c to out (of room bytes), escaped when it is a control byte.
std::size_t PutEscaped(unsigned char c, char* out, std::size_t room) {
    char text[5];
    std::size_t n = 1;
    if (c == '\n') {
        std::memcpy(text, "\\n", n = 2);
    } else if (c == '\r') {
        std::memcpy(text, "\\r", n = 2);
    } else if (c == '\t') {
        std::memcpy(text, "\\t", n = 2);
    } else if (c < 0x20 || c == 0x7F) {
        std::snprintf(text, sizeof text, "\\x%02x", c);
        n = 4;
    } else {
        text[0] = static_cast<char>(c);
    }
    // 0 tells the caller to stop, so an escape is copied whole or not at all.
    if (n > room)
        return 0;
    std::memcpy(out, text, n);
    return n;
}

}  // namespace

bool DebugLogEnabled() {
    static const bool enabled = [] {
        const char* v = std::getenv("ZAVO_DEBUG");
        return v != nullptr && v[0] != '\0' && std::strcmp(v, "0") != 0;
    }();
    return enabled;
}

void DebugLog(const char* format, ...) {
    if (!DebugLogEnabled())
        return;
    char text[kLineBytes];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::size_t textLen = n < 0 ? 0 : static_cast<std::size_t>(n);
    // vsnprintf returns the length the whole text needed, not what it stored: 3000 becomes the
    // 2047 bytes that are really in text.
    if (textLen > sizeof text - 1)
        textLen = sizeof text - 1;

    char line[kLineBytes * 2];
    int prefix = std::snprintf(line, sizeof line, "[zavo %d] ", static_cast<int>(getpid()));
    std::size_t len = prefix < 0 ? 0 : static_cast<std::size_t>(prefix);
    for (std::size_t i = 0; i < textLen; ++i) {
        // The 1 held back is the newline's place. An escape takes up to four bytes, so many
        // control bytes can fill line before text ends.
        std::size_t put =
            PutEscaped(static_cast<unsigned char>(text[i]), line + len, sizeof line - 1 - len);
        if (put == 0)
            break;
        len += put;
    }
    line[len++] = '\n';
    ssize_t ignored = write(STDERR_FILENO, line, len);
    (void)ignored;
}

std::string LogUrl(const char* url) {
    if (url == nullptr)
        return {};
    return std::string(url, std::strcspn(url, "?#"));
}

}  // namespace zavo
