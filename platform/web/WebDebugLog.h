// The web layer's lines in the debug log (foundation/DebugLog.h: standard
// error, only when ZAVO_DEBUG is set), for texts held as QString.
#pragma once

#include <QString>
#include <QUrl>

namespace zavo {

void WebDebugLog(const QString& line);

// A URL, or a text naming one, as the log may show it: without its query and
// fragment (signed tokens and keys travel there) and without user info.
QString LogUrl(const QUrl& url);
QString LogUrl(const QString& text);

}  // namespace zavo
