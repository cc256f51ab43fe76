/*
 * Decides whether a document may use the script bridge by comparing its http origin with a list,
 * or its resolved file path with one root folder. The constructor's origin sits at the front of
 * origins_ and TrustOrigin appends, so forgetting is a cut back to fixedOrigins_. AllowsNavigation
 * is a separate, wider rule: a page may load and still be refused by IsTrusted.
 */
#include "BridgeOriginPolicy.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "ServiceSettings.h"

namespace zavo {

BridgeOriginPolicy::BridgeOriginPolicy(const QString& portalHost, const QString& localRoot) {
    Origin portal;
    if (ParseHost(portalHost, &portal)) origins_.append(portal);
    fixedOrigins_ = origins_.size();
    if (!localRoot.isEmpty()) {
        // An empty canonical path means the folder does not exist; localRoot_ then stays empty and
        // no file is trusted.
        const QString canonical = QFileInfo(localRoot).canonicalFilePath();
        if (!canonical.isEmpty()) localRoot_ = canonical;
    }
}

QString BridgeOriginPolicy::ProgramFolder() {
    const QByteArray overridden = qgetenv("ZAVO_MODULE_DIR");
    if (!overridden.isEmpty()) return QString::fromLocal8Bit(overridden);
    // applicationDirPath needs an application object; without one the empty result turns local
    // documents off.
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

BridgeOriginPolicy BridgeOriginPolicy::FromSettings() {
    return BridgeOriginPolicy(QString::fromStdString(Settings().portalHost), ProgramFolder());
}

bool BridgeOriginPolicy::ParseHost(const QString& hostAndPort, Origin* origin) {
    // Reuse the URL parser so "name:port" follows the same rules as addresses.
    const QString trimmed = hostAndPort.trimmed();
    // A slash or @ would let the parser take part of the text as a path or user name.
    // "portal:8080" yields host portal, port 8080.
    if (trimmed.isEmpty() || trimmed.contains('/') || trimmed.contains('@')) return false;
    const QUrl url(QStringLiteral("http://") + trimmed + QLatin1Char('/'));
    if (!url.isValid() || url.host().isEmpty()) return false;
    origin->host = url.host().toLower();
    origin->port = url.port(80);
    return true;
}

void BridgeOriginPolicy::TrustOrigin(const QUrl& url) {
    if (url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0 || url.host().isEmpty())
        return;
    origins_.append(Origin{url.host().toLower(), url.port(80)});
}

void BridgeOriginPolicy::ForgetTrustedOrigins() { origins_.resize(fixedOrigins_); }

bool BridgeOriginPolicy::IsTrusted(const QUrl& document) const {
    if (!document.isValid()) return false;
    const QString scheme = document.scheme().toLower();
    if (scheme == QLatin1String("http")) {
        if (!document.userInfo().isEmpty()) return false;
        const QString host = document.host().toLower();
        const int port = document.port(80);
        for (const Origin& o : origins_) {
            if (o.host == host && o.port == port) return true;
        }
        return false;
    }
    if (scheme == QLatin1String("file")) {
        if (localRoot_.isEmpty() || !document.host().isEmpty()) return false;
        const QString path = QFileInfo(document.toLocalFile()).canonicalFilePath();
        if (path.isEmpty()) return false;
        // The added slash stops a sibling from matching: with root /opt/tv, /opt/tv/a.html passes
        // but /opt/tv2/a.html does not.
        return path.startsWith(localRoot_ + QLatin1Char('/'));
    }
    return false;
}

bool BridgeOriginPolicy::AllowsNavigation(const QUrl& target) {
    const QString scheme = target.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("file")) return true;
    return scheme == QLatin1String("about") && target.path() == QLatin1String("blank");
}

}  // namespace zavo
