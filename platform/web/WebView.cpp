/*
 * Hosts one web page in a widget: it loads addresses, calls functions in the page, offers the
 * bridge methods to its scripts and lets a filter see input first. Init wires view, page, channel
 * and bridge together, and the page's signals then drive hasDocument_, the bridge's origin state
 * and the reload count. A script call goes out as generated source and comes back as a small map,
 * matched to its callback through a table of pending calls. The destructor answers whatever is
 * still in that table.
 */
#include "WebView.h"

#include <map>
#include <memory>

#include <QChildEvent>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include "WebDebugLog.h"
#include "WebPage.h"

namespace zavo {
namespace {

const QString kBridgeScriptName = QStringLiteral("zavo-bridge");
// A page whose render process dies is reloaded after this pause, at most
// kMaxCrashReloads times in a row, so a page that always crashes the engine
// ends blank instead of reloading forever.
constexpr int kCrashReloadDelayMs = 500;
constexpr int kMaxCrashReloads = 3;
const QString kBridgeObjectName = QStringLiteral("zavoBridge");

// Qt's web channel client, read once from the WebChannel module's resources.
const QString& WebChannelClientSource() {
    static const QString source = [] {
        QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
        if (!file.open(QIODevice::ReadOnly)) return QString();
        return QString::fromUtf8(file.readAll());
    }();
    return source;
}

// Runs window[name](args...) in the page and describes the outcome as a small
// object; the function's own result is kept only when it is a plain value.
QString ScriptCallSource(const QString& name, const QJsonArray& jsonArgs) {
    // JSON does the quoting, so quotes or backslashes in the name cannot end the literal. A JSON
    // document holds an array or object, not a bare string, hence the one-element array and the
    // [0] in the script: name play with argument 7 ends as (["play"][0], ["7"]).
    const QByteArray nameJson = QJsonDocument(QJsonArray{name}).toJson(QJsonDocument::Compact);
    const QByteArray argsJson = QJsonDocument(jsonArgs).toJson(QJsonDocument::Compact);
    // Both texts are filled in by one two-argument arg call, so a %2 inside the name is not taken
    // for a placeholder.
    return QStringLiteral(R"JS((function (n, a) {
  var f;
  try { f = window[n]; } catch (e) { return { s: 'unknown' }; }
  if (typeof f !== 'function') return { s: 'unknown' };
  try {
    var r = f.apply(window, a);
    if (r === undefined) r = null;
    else if (typeof r === 'object' || typeof r === 'function') r = (r === null) ? null : String(r);
    return { s: 'ok', r: r };
  } catch (e) {
    var m = '';
    try { m = (e === undefined || e === null) ? '' : String(e); } catch (x) {}
    return { s: 'failed', m: m };
  }
})(%1[0], %2))JS")
        .arg(QString::fromUtf8(nameJson), QString::fromUtf8(argsJson));
}

// Reads the map built by ScriptCallSource: s is the status, r the value, m the error text.
ScriptCallResult ResultFromScript(const QVariant& answer) {
    ScriptCallResult result;
    const QVariantMap map = answer.toMap();
    const QString status = map.value(QStringLiteral("s")).toString();
    if (status == QLatin1String("ok")) {
        result.status = ScriptCallResult::Status::Ok;
        result.value = map.value(QStringLiteral("r"));
    } else if (status == QLatin1String("unknown")) {
        result.status = ScriptCallResult::Status::UnknownName;
    } else {
        // Also an empty answer: the document went away or the call never ran.
        result.status = ScriptCallResult::Status::Failed;
        result.message = map.value(QStringLiteral("m")).toString();
    }
    return result;
}

}  // namespace

// Script calls still waiting for the engine, so each callback runs exactly
// once even when the view goes first. UI thread only.
struct PendingScriptCalls {
    std::map<quint64, ScriptCallback> calls;
    quint64 next = 1;
};

WebView::WebView(QWidget* parent) : WebView(BridgeOriginPolicy::FromSettings(), parent) {}

WebView::WebView(BridgeOriginPolicy policy, QWidget* parent) : QWidget(parent) {
    // The bridge asks for the address at each message instead of keeping a copy, so it follows the
    // page's navigations.
    bridge_ = new WebBridge(std::move(policy), [this] { return Url(); }, this);
    Init();
}

WebView::~WebView() {
    // The table is taken out and pending_ dropped before the callbacks run. An engine answer
    // arriving later finds its weak pointer expired, so no callback runs twice.
    auto calls = std::move(pending_->calls);
    pending_.reset();
    for (auto& [id, done] : calls) {
        ScriptCallResult gone;
        gone.status = ScriptCallResult::Status::Failed;
        if (done) done(gone);
    }
    // The page goes before the view that shows it and before the profile.
    if (renderWidget_) renderWidget_->removeEventFilter(this);
    view_->removeEventFilter(this);
    delete page_;
    // Url() and RenderProcessId() test this pointer and give an empty address or 0 from here on.
    page_ = nullptr;
}

void WebView::Init() {
    pending_ = std::make_shared<PendingScriptCalls>();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    view_ = new QWebEngineView(this);
    view_->setContextMenuPolicy(Qt::NoContextMenu);
    layout->addWidget(view_);
    // A shown engine view starts a render process even with no document, and
    // that process stays for the view's life: a view that has never loaded
    // stays hidden, and its first navigation shows it.
    view_->hide();
    page_ = new WebPage(this);
    view_->setPage(page_);

    channel_ = new QWebChannel(this);
    channel_->registerObject(kBridgeObjectName, bridge_);
    // The channel and the injected script share the main world with the page's own code; in an
    // isolated world the page could not see what the script defines.
    page_->setWebChannel(channel_, QWebEngineScript::MainWorld);
    RefreshDocumentScript();

    connect(page_, &QWebEnginePage::urlChanged, this, [this](const QUrl& url) {
        // Set before the bridge and the listeners are told, so HasDocument() is already right when
        // urlChanged is emitted. An empty address means no document.
        hasDocument_ = !url.isEmpty();
        bridge_->DocumentChanged(url);
        WatchRenderWidget();
        emit urlChanged(url);
    });
    connect(page_, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int code) {
                if (status == QWebEnginePage::NormalTerminationStatus) return;
                WebDebugLog(QStringLiteral("render process lost (%1, exit %2)").arg(status).arg(code));
                emit renderProcessLost();
                // Crashes one to three in a row each schedule a reload; the fourth only emits
                // renderProcessLost. A successful load sets the count back to 0.
                if (crashReloads_ >= kMaxCrashReloads) return;
                ++crashReloads_;
                QTimer::singleShot(kCrashReloadDelayMs, this, [this] {
                    // Checked again after the pause, since the document may have gone meanwhile.
                    if (hasDocument_) page_->triggerAction(QWebEnginePage::Reload);
                });
            });
    connect(page_, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        if (ok) crashReloads_ = 0;
        // Called for failed loads too, so the pending state set in Navigate does not outlast the
        // load.
        bridge_->HostNavigationFinished();
        WatchRenderWidget();
        WebDebugLog(QStringLiteral("load finished (%1): %2").arg(ok).arg(LogUrl(Url())));
        emit loadFinished(ok);
    });
    connect(page_, &WebPage::newWindowRefused, this, &WebView::newWindowRefused);
    connect(page_, &WebPage::navigationRefused, this, &WebView::navigationRefused);
    connect(bridge_, &WebBridge::callRefused, this, &WebView::bridgeCallRefused);
    view_->installEventFilter(this);
    WatchRenderWidget();
}

void WebView::RefreshDocumentScript() {
    QWebEngineScriptCollection& scripts = page_->scripts();
    // The collection accepts several scripts of one name, so without this removal the outdated
    // version would be injected beside the new one.
    for (const QWebEngineScript& old : scripts.find(kBridgeScriptName)) scripts.remove(old);
    QWebEngineScript script;
    script.setName(kBridgeScriptName);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(true);  // same-origin frames share the top external
    script.setSourceCode(bridge_->DocumentScript(WebChannelClientSource()));
    scripts.insert(script);
}

bool WebView::Navigate(const QString& address) {
    QUrl url;
    const QString trimmed = address.trimmed();
    const QUrl parsed(trimmed);
    // A one-letter scheme is taken for a drive letter: "C:/a.html" parses with scheme "c" and goes
    // to the file branch, as does plain "a.html", which is resolved against the working directory.
    if (!parsed.scheme().isEmpty() && parsed.scheme().size() > 1) {
        url = parsed;
    } else {
        url = QUrl::fromLocalFile(QFileInfo(trimmed).absoluteFilePath());
    }
    if (!url.isValid() || !BridgeOriginPolicy::AllowsNavigation(url)) {
        WebDebugLog(QStringLiteral("navigation refused: ") + LogUrl(trimmed));
        emit navigationRefused(url);
        return false;
    }
    // Must come before load(), while Url() still names the document being left.
    bridge_->HostNavigationStarted(hasDocument_ ? Url() : QUrl());
    if (view_->isHidden()) {
        view_->show();
        // The page starts at the view's final size, not at a hidden widget's.
        layout()->activate();
    }
    page_->load(url);
    // True means only that the load was started; its outcome arrives with loadFinished.
    return true;
}

QUrl WebView::Url() const { return page_ ? page_->url() : QUrl(); }

bool WebView::HasDocument() const { return hasDocument_; }

void WebView::AddExternalMethod(const QString& name, std::vector<BridgeArgKind> kinds,
                                BridgeHandler handler) {
    bridge_->AddMethod(name, std::move(kinds), std::move(handler));
    // The script runs at document creation, so a document already loaded does not gain the method;
    // the next one does.
    RefreshDocumentScript();
}

BridgeOriginPolicy& WebView::OriginPolicy() { return bridge_->Policy(); }

void WebView::CallFunction(const QString& name, const QStringList& args, ScriptCallback done) {
    QJsonArray values;
    for (const QString& a : args) values.append(a);
    CallFunctionWithValues(name, values, std::move(done));
}

void WebView::CallFunctionWithValues(const QString& name, const QJsonArray& args, ScriptCallback done) {
    const quint64 id = pending_->next++;
    pending_->calls[id] = std::move(done);
    // The engine's callback holds only a weak pointer, so it neither keeps the table alive nor
    // touches a destroyed view.
    std::weak_ptr<PendingScriptCalls> weak = pending_;
    auto finish = [weak, id](const ScriptCallResult& result) {
        std::shared_ptr<PendingScriptCalls> calls = weak.lock();
        if (!calls) return;
        auto it = calls->calls.find(id);
        if (it == calls->calls.end()) return;
        // Moved out and erased before it runs, so the callback may start further calls, which
        // change the same map.
        ScriptCallback callback = std::move(it->second);
        calls->calls.erase(it);
        if (callback) callback(result);
    };
    if (!hasDocument_) {
        // Deferred to the event loop, so the caller does not get its callback while still inside
        // this function. If the view is destroyed first, the timer is dropped and the destructor
        // answers instead.
        QTimer::singleShot(0, this, [finish] {
            ScriptCallResult none;
            none.status = ScriptCallResult::Status::NoDocument;
            finish(none);
        });
        return;
    }
    page_->runJavaScript(ScriptCallSource(name, args), QWebEngineScript::MainWorld,
                         [finish](const QVariant& answer) { finish(ResultFromScript(answer)); });
}

void WebView::SetInputFilter(std::function<bool(QEvent*)> filter) { inputFilter_ = std::move(filter); }

QWidget* WebView::RenderWidget() const { return renderWidget_; }

qint64 WebView::RenderProcessId() const { return page_ ? page_->renderProcessPid() : 0; }

// Input reaches the engine's inner widget, the view's focus proxy, and not the view itself. The
// engine may replace that widget, so this is called again after address changes, loads and added
// children; it moves the filter only when the proxy differs.
void WebView::WatchRenderWidget() {
    QWidget* proxy = view_->focusProxy();
    if (proxy == nullptr || proxy == renderWidget_) return;
    if (renderWidget_) renderWidget_->removeEventFilter(this);
    renderWidget_ = proxy;
    renderWidget_->installEventFilter(this);
}

bool WebView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_ && event->type() == QEvent::ChildAdded) {
        // The engine creates its widget lazily and sets it as focus proxy
        // right after adding it.
        QTimer::singleShot(0, this, [this] { WatchRenderWidget(); });
        return false;
    }
    if (watched != renderWidget_) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
        // The filter sees the event before the engine does, and true from it keeps the event from
        // the page.
        if (inputFilter_ && inputFilter_(event)) return true;
        // Context menu events stop here even when the filter declines them or none is set.
        if (event->type() == QEvent::ContextMenu) return true;
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace zavo
