// The web layer's debug log: lines to standard error, only when ZAVO_DEBUG is
// set in the environment.
#pragma once

#include <QString>

namespace zavo {

void WebDebugLog(const QString& line);

}  // namespace zavo
