// Which documents the script bridge answers and which addresses a web view may
// navigate to: the portal's origin and the program's own local documents.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

namespace zavo {

class BridgeOriginPolicy {
public:
    // portalHost is "name" or "name:port" (port 80 when absent); localRoot is
    // the folder whose files count as our own documents (empty: none).
    BridgeOriginPolicy(const QString& portalHost, const QString& localRoot);

    // The portal host of the service settings and the program's folder.
    static BridgeOriginPolicy FromSettings();
    // The program's folder: env ZAVO_MODULE_DIR when set (tests, the build
    // tree), else the folder of the executable.
    static QString ProgramFolder();

    // Adds one more trusted http origin (scheme, host and port of url), such as
    // the ad vendor's movie that the program itself chose to load.
    void TrustOrigin(const QUrl& url);
    // Drops every origin added by TrustOrigin; the portal stays trusted.
    void ForgetTrustedOrigins();

    // True for an http document whose origin is trusted, and for a file inside
    // the local root (after resolving "..", links and case of the scheme).
    bool IsTrusted(const QUrl& document) const;

    // Navigation is allowed to http and file addresses and to the engine's
    // empty document; every other scheme is refused.
    static bool AllowsNavigation(const QUrl& target);

    const QString& LocalRoot() const { return localRoot_; }

private:
    struct Origin {
        QString host;  // lower case
        int port = 80;
    };
    static bool ParseHost(const QString& hostAndPort, Origin* origin);

    QList<Origin> origins_;  // the portal first (when given), then TrustOrigin's
    qsizetype fixedOrigins_ = 0;  // how many of origins_ came from the constructor
    QString localRoot_;  // canonical, ends without '/'
};

}  // namespace zavo
