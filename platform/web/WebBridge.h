// The host side of a page's window.external: the methods a web view offers to
// its documents, the origin rule for every call, and the conversion of the
// page's arguments into the client's texts and numbers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QJsonArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include "BridgeOriginPolicy.h"

namespace zavo {

// How one argument of a bridge method is converted.
enum class BridgeArgKind {
    Text,    // to text, then to the system code page; omitted gives ""
    Number,  // to an unsigned 32-bit integer; omitted gives 0
};

struct BridgeArgument {
    std::string text;        // Text arguments: GBK bytes
    QString wide;            // Text arguments: the same text as UTF-16
    std::uint32_t number = 0;  // Number arguments
};

using BridgeHandler = std::function<void(const std::vector<BridgeArgument>&)>;

class WebBridge : public QObject {
    Q_OBJECT
    // Read by the channel when a document's client starts (the same answer as
    // attach), so an accepted document can send without another round trip.
    Q_PROPERTY(QString token READ attach NOTIFY tokenChanged)
public:
    // currentUrl reports the committed address of the view's main frame at
    // the moment a message arrives.
    WebBridge(BridgeOriginPolicy policy, std::function<QUrl()> currentUrl, QObject* parent);

    void AddMethod(const QString& name, std::vector<BridgeArgKind> kinds, BridgeHandler handler);
    BridgeOriginPolicy& Policy() { return policy_; }

    // The script injected into every document at its creation: in the main
    // frame it defines window.external with the methods added so far (frames
    // of the same origin share it), queues calls
    // made before the channel is up and sends them once the host accepted
    // the document. qwebchannelSource is Qt's client library.
    QString DocumentScript(const QString& qwebchannelSource) const;

    // The view committed a new address: a change of origin (or a move to an
    // untrusted document) revokes the tokens handed to earlier documents.
    void DocumentChanged(const QUrl& url);

    // The host itself started a navigation away from `from`. When `from` is
    // an untrusted document, a document asking to attach is told to wait
    // until that load finishes: the view may already report the new address
    // while the old document still runs.
    void HostNavigationStarted(const QUrl& from);
    void HostNavigationFinished();

    // Converts one argument as the page's value arrives (already converted by
    // the injected script; a crafted message is normalised the same way).
    static BridgeArgument ConvertArgument(const QJsonValue& value, BridgeArgKind kind);

    // Called by the injected script through the web channel. attach answers
    // a token, "wait" (ask again shortly) or "" (this document is refused).
    Q_INVOKABLE QString attach();
    Q_INVOKABLE void call(const QString& token, const QString& method, const QJsonArray& args);

signals:
    void callRefused(const QString& method, const QString& reason);
    // Never emitted: a document reads the token once, at its start.
    void tokenChanged();

private:
    struct Method {
        QString name;
        std::vector<BridgeArgKind> kinds;
        BridgeHandler handler;
    };
    void Refuse(const QString& method, const QString& reason);
    static QString NewToken();

    BridgeOriginPolicy policy_;
    std::function<QUrl()> currentUrl_;
    std::vector<Method> methods_;
    QString token_;      // valid for documents of tokenUrl_'s origin; empty: none handed out
    QUrl tokenUrl_;      // the address the current token was made for
    bool hostNavigationPending_ = false;
};

}  // namespace zavo
