#include "WebDebugLog.h"

#include <cstdio>
#include <cstdlib>

namespace zavo {

void WebDebugLog(const QString& line) {
    static const bool enabled = std::getenv("ZAVO_DEBUG") != nullptr;
    if (!enabled) return;
    std::fprintf(stderr, "[web] %s\n", line.toUtf8().constData());
}

}  // namespace zavo
