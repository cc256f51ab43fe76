#include "WebDebugLog.h"

#include "DebugLog.h"

namespace zavo {

void WebDebugLog(const QString& line) {
    if (!DebugLogEnabled()) return;
    DebugLog("[web] %s", line.toUtf8().constData());
}

}  // namespace zavo
