/*
 * Sends web-layer lines to the debug log as UTF-8 and shortens addresses for it.
 */
#include "WebDebugLog.h"

#include "DebugLog.h"

namespace zavo {

void WebDebugLog(const QString& line) {
    if (!DebugLogEnabled()) return;
    DebugLog("[web] %s", line.toUtf8().constData());
}

QString LogUrl(const QUrl& url) {
    return url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
}

// Cuts at whichever mark comes first: "a?b#c" gives "a", and text with neither stays whole.
QString LogUrl(const QString& text) {
    qsizetype cut = text.size();
    for (QChar c : {QChar('?'), QChar('#')}) {
        const qsizetype at = text.indexOf(c);
        if (at >= 0 && at < cut) cut = at;
    }
    return text.left(cut);
}

}  // namespace zavo
