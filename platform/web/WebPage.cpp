/*
 * Answers the engine's requests on the page's behalf without showing anything to the user.
 * Permissions, logins, full screen, dialogs and file choices are turned down on the spot, and the
 * page's messages go to the debug log. Navigation is the one request that can succeed, decided by
 * the scheme rule of BridgeOriginPolicy; refused windows and navigations are also reported by
 * signal.
 */
#include "WebPage.h"

#include <QAuthenticator>
#include <QWebEngineFullScreenRequest>

#include "BridgeOriginPolicy.h"
#include "WebDebugLog.h"
#include "WebProfile.h"

namespace zavo {

WebPage::WebPage(QObject* parent) : QWebEnginePage(SharedWebProfile(), parent) {
    // Nothing is ever granted: no camera, microphone, location, notifications.
    connect(this, &QWebEnginePage::featurePermissionRequested, this,
            [this](const QUrl& origin, Feature feature) {
                setFeaturePermission(origin, feature, PermissionDeniedByUser);
            });
    // An empty authenticator cancels the login, so the engine neither waits nor asks.
    connect(this, &QWebEnginePage::authenticationRequired, this,
            [](const QUrl&, QAuthenticator* auth) { *auth = QAuthenticator(); });
    connect(this, &QWebEnginePage::proxyAuthenticationRequired, this,
            [](const QUrl&, QAuthenticator* auth, const QString&) { *auth = QAuthenticator(); });
    connect(this, &QWebEnginePage::fullScreenRequested, this,
            [](QWebEngineFullScreenRequest request) { request.reject(); });
}

QWebEnginePage* WebPage::createWindow(WebWindowType) {
    WebDebugLog(QStringLiteral("new window refused"));
    emit newWindowRefused();
    // With no page returned, the engine has nowhere to open the window and drops the request.
    return nullptr;
}

bool WebPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) {
    // The rule covers frames as well as the main document; isMainFrame only changes the log text.
    if (BridgeOriginPolicy::AllowsNavigation(url)) return true;
    WebDebugLog(QStringLiteral("navigation refused: %1 (%2)")
                    .arg(LogUrl(url), isMainFrame ? QStringLiteral("main") : QStringLiteral("frame")));
    emit navigationRefused(url);
    return false;
}

void WebPage::javaScriptAlert(const QUrl&, const QString& msg) {
    WebDebugLog(QStringLiteral("alert suppressed: ") + msg);
}

bool WebPage::javaScriptConfirm(const QUrl&, const QString& msg) {
    WebDebugLog(QStringLiteral("confirm suppressed: ") + msg);
    return false;
}

bool WebPage::javaScriptPrompt(const QUrl&, const QString& msg, const QString&, QString*) {
    WebDebugLog(QStringLiteral("prompt suppressed: ") + msg);
    // False counts as a cancelled prompt, so the result pointer can stay untouched.
    return false;
}

void WebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message,
                                       int lineNumber, const QString& sourceID) {
    WebDebugLog(QStringLiteral("console %1:%2: %3").arg(sourceID).arg(lineNumber).arg(message));
}

QStringList WebPage::chooseFiles(FileSelectionMode, const QStringList&, const QStringList&) {
    return {};
}

}  // namespace zavo
