// The web layer's lines in the debug log (foundation/DebugLog.h: standard
// error, only when ZAVO_DEBUG is set), for texts held as QString.
#pragma once

#include <QString>

namespace zavo {

void WebDebugLog(const QString& line);

}  // namespace zavo
