// The embedded browser of a window: navigates, reports loads, runs silently,
// refuses new windows, offers window.external to trusted documents and calls
// page functions by name. Subsystem windows host it as their child.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QJsonArray>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QWidget>

#include "BridgeOriginPolicy.h"
#include "WebBridge.h"

class QWebChannel;
class QWebEngineView;

namespace zavo {

class WebPage;
struct PendingScriptCalls;

// The answer of a script call, delivered once.
struct ScriptCallResult {
    enum class Status {
        Ok,          // the function ran; value holds its result
        NoDocument,  // nothing is loaded in the view
        UnknownName, // the document defines no function of that name
        Failed,      // the function threw, or the document went away
    };
    Status status = Status::Failed;
    QVariant value;
    QString message;  // the engine's message for Failed; may be empty
};
using ScriptCallback = std::function<void(const ScriptCallResult&)>;

class WebView : public QWidget {
    Q_OBJECT
public:
    // The origin rule defaults to the portal host of the settings and the
    // program's folder.
    explicit WebView(QWidget* parent = nullptr);
    WebView(BridgeOriginPolicy policy, QWidget* parent);
    ~WebView() override;

    // Loads an http or file address, or a local path (relative to the working
    // folder). False, and nothing loaded, for a refused scheme. Until the
    // first call the engine's view stays hidden and no render process runs.
    bool Navigate(const QString& address);
    QUrl Url() const;
    // True once a document has been committed (the view is not empty).
    bool HasDocument() const;

    // Adds a method of window.external; takes effect from the next document.
    // The handler runs on the UI thread, only for documents the origin rule
    // trusts, and must not delete this view synchronously.
    void AddExternalMethod(const QString& name, std::vector<BridgeArgKind> kinds,
                           BridgeHandler handler);
    BridgeOriginPolicy& OriginPolicy();

    // Calls the page's global function `name` with text arguments, in order.
    // The answer comes later through done (also when the view is destroyed
    // first; never synchronously from inside this call).
    void CallFunction(const QString& name, const QStringList& args, ScriptCallback done);
    // The same with values of any JSON type (strings, numbers, booleans, null,
    // arrays, objects).
    void CallFunctionWithValues(const QString& name, const QJsonArray& args, ScriptCallback done);

    // Sees every key and mouse event of the page before the page does;
    // returning true swallows it. Positions are in this widget's coordinates.
    void SetInputFilter(std::function<bool(QEvent*)> filter);

    // The engine's own widget, for tests that synthesise input.
    QWidget* RenderWidget() const;
    // The process that renders the page (0 while there is none).
    qint64 RenderProcessId() const;

signals:
    void loadFinished(bool ok);
    void urlChanged(const QUrl& url);
    void newWindowRefused();
    void navigationRefused(const QUrl& url);
    void bridgeCallRefused(const QString& method, const QString& reason);
    // The page's render process ended abnormally; the view reloads the page.
    void renderProcessLost();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Init();
    void RefreshDocumentScript();
    void WatchRenderWidget();

    QWebEngineView* view_ = nullptr;
    WebPage* page_ = nullptr;
    QWebChannel* channel_ = nullptr;
    WebBridge* bridge_ = nullptr;
    std::function<bool(QEvent*)> inputFilter_;
    QPointer<QWidget> renderWidget_;
    bool hasDocument_ = false;
    int crashReloads_ = 0;  // reloads since the last load that finished
    // Script calls still waiting for the engine's answer.
    std::shared_ptr<PendingScriptCalls> pending_;
};

}  // namespace zavo
