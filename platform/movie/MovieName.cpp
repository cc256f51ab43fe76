/*
 * Sorts a name into address or file path and swaps the suffix on the path alone.
 */
#include "MovieName.h"

#include <QDir>

namespace zavo {
namespace {

QString SwapSuffix(const QString& path) {
    static const QString kSwf = QStringLiteral(".swf");
    if (!path.endsWith(kSwf, Qt::CaseInsensitive)) return path;
    return path.left(path.size() - kSwf.size()) + QStringLiteral(".html");
}

}  // namespace

QUrl MovieDocumentUrl(const QString& name, const QString& moduleFolder) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) return {};
    const QUrl parsed(trimmed);
    // A drive letter, as in C:/skin/a.swf, parses as a one-letter scheme, so such a name is
    // handled as a path.
    if (parsed.scheme().size() > 1) {
        QUrl url = parsed;
        url.setPath(SwapSuffix(url.path()));
        return url;
    }
    const QString path = QDir::isAbsolutePath(trimmed) ? trimmed : QDir(moduleFolder).filePath(trimmed);
    return QUrl::fromLocalFile(QDir::cleanPath(SwapSuffix(path)));
}

}  // namespace zavo
