#include "DebugLog.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zavo {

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
    char line[2048];
    int prefix = std::snprintf(line, sizeof line, "[zavo %d] ", static_cast<int>(getpid()));
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(line + prefix, sizeof line - prefix - 1, format, args);
    va_end(args);
    size_t len = prefix + (n < 0 ? 0 : static_cast<size_t>(n));
    if (len > sizeof line - 2)
        len = sizeof line - 2;
    line[len++] = '\n';
    ssize_t ignored = write(STDERR_FILENO, line, len);
    (void)ignored;
}

}  // namespace zavo
