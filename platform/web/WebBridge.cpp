/*
 * Lets trusted pages call registered host methods through a web channel. DocumentScript gives the
 * page a window.external whose functions queue calls until attach hands out a token; each call
 * then carries that token, and the host checks it and the current address before converting
 * arguments and running the handler. The token stands for one document epoch: DocumentChanged and
 * HostNavigationStarted can clear it, so late calls from a page left behind are refused. The
 * address comes from currentUrl_, not from the page.
 */
#include "WebBridge.h"

#include <cmath>

#include <QJsonDocument>
#include <QRandomGenerator>

#include "SystemCodePage.h"
#include "WebDebugLog.h"

namespace zavo {
namespace {

// Two addresses belong to one document epoch when they share scheme, host
// and port (http), or name the same file (file: each file is its own origin).
bool SameEpoch(const QUrl& a, const QUrl& b) {
    // For http, paths do not count and a missing port is 80, so moving between pages of one host
    // keeps the epoch; for files the path counts, and just query and fragment are dropped.
    if (a.scheme().compare(b.scheme(), Qt::CaseInsensitive) != 0) return false;
    if (a.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) == 0)
        return a.adjusted(QUrl::RemoveFragment | QUrl::RemoveQuery) ==
               b.adjusted(QUrl::RemoveFragment | QUrl::RemoveQuery);
    return a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(80) == b.port(80);
}

// ECMAScript ToUint32 of a number.
std::uint32_t ToUint32(double d) {
    // NaN and infinities become 0, as casting them would be undefined.
    if (!std::isfinite(d)) return 0;
    double t = std::trunc(d);
    // Wrap into 32 bits: 4294967298 gives 2; -1 stays -1 here and the next step lifts it to
    // 4294967295.
    t = std::fmod(t, 4294967296.0);
    if (t < 0) t += 4294967296.0;
    return static_cast<std::uint32_t>(t);
}

// JSON literal of a text, for building script source without injection.
QString JsonString(const QString& text) {
    // QJsonDocument takes an array or object at the top, so the text is wrapped in an array and
    // the outer brackets are cut off again.
    QJsonArray wrap{text};
    const QByteArray json = QJsonDocument(wrap).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

}  // namespace

WebBridge::WebBridge(BridgeOriginPolicy policy, std::function<QUrl()> currentUrl, QObject* parent)
    : QObject(parent), policy_(std::move(policy)), currentUrl_(std::move(currentUrl)) {}

void WebBridge::AddMethod(const QString& name, std::vector<BridgeArgKind> kinds,
                          BridgeHandler handler) {
    // A known name is replaced in place, keeping names unique. Add methods before building
    // DocumentScript: the page gets just those in the table at that moment.
    for (Method& m : methods_) {
        if (m.name == name) {
            m.kinds = std::move(kinds);
            m.handler = std::move(handler);
            return;
        }
    }
    methods_.push_back(Method{name, std::move(kinds), std::move(handler)});
}

QString WebBridge::NewToken() {
    quint64 words[2];
    QRandomGenerator::system()->fillRange(words);
    return QString::number(words[0], 16) + QString::number(words[1], 16);
}

void WebBridge::DocumentChanged(const QUrl& url) {
    // A move within the same trusted origin keeps the token, so calls already on their way still
    // pass.
    if (!token_.isEmpty() && (!SameEpoch(url, tokenUrl_) || !policy_.IsTrusted(url))) {
        WebDebugLog(QStringLiteral("bridge token revoked: ") + LogUrl(url));
        token_.clear();
    }
}

void WebBridge::HostNavigationStarted(const QUrl& from) {
    // While an untrusted page is being left, attach answers "wait" even where currentUrl_ already
    // names a trusted address, so no token is issued before HostNavigationFinished.
    if (from.isEmpty() || policy_.IsTrusted(from)) return;
    hostNavigationPending_ = true;
    token_.clear();
}

void WebBridge::HostNavigationFinished() { hostNavigationPending_ = false; }

QString WebBridge::attach() {
    const QUrl url = currentUrl_();
    if (!policy_.IsTrusted(url)) {
        Refuse(QStringLiteral("attach"), QStringLiteral("untrusted document ") + url.toString());
        return {};
    }
    // The page script asks again every 20 ms, at most 1499 times, which is about 30 s.
    if (hostNavigationPending_) return QStringLiteral("wait");
    // Asking again within the epoch returns the same token; a new one would invalidate the one the
    // page already uses.
    if (token_.isEmpty() || !SameEpoch(url, tokenUrl_)) {
        token_ = NewToken();
        tokenUrl_ = url;
    }
    return token_;
}

void WebBridge::call(const QString& token, const QString& method, const QJsonArray& args) {
    const QUrl url = currentUrl_();
    // The empty check matters: after revocation token_ is empty and would otherwise equal an empty
    // token from the page.
    if (token_.isEmpty() || token != token_) {
        Refuse(method, QStringLiteral("stale or unknown document"));
        return;
    }
    if (!policy_.IsTrusted(url)) {
        Refuse(method, QStringLiteral("untrusted document ") + url.toString());
        return;
    }
    for (const Method& m : methods_) {
        if (m.name != method) continue;
        std::vector<BridgeArgument> converted;
        converted.reserve(m.kinds.size());
        // The table, not the page, sets the argument count: missing ones become Undefined and
        // convert to 0 or empty text, extras are ignored.
        for (size_t i = 0; i < m.kinds.size(); ++i) {
            const qsizetype index = static_cast<qsizetype>(i);
            converted.push_back(ConvertArgument(index < args.size() ? args.at(index) : QJsonValue(QJsonValue::Undefined), m.kinds[i]));
        }
        WebDebugLog(QStringLiteral("bridge call ") + method);
        // Copy the handler: it may add methods and so move the table.
        const BridgeHandler handler = m.handler;
        if (handler) handler(converted);
        return;
    }
    Refuse(method, QStringLiteral("no such method"));
}

BridgeArgument WebBridge::ConvertArgument(const QJsonValue& value, BridgeArgKind kind) {
    BridgeArgument out;
    if (kind == BridgeArgKind::Number) {
        if (value.isDouble()) {
            out.number = ToUint32(value.toDouble());
        } else if (value.isString()) {
            // Text that is no number counts as 0, while " 42 " gives 42.
            bool ok = false;
            const double d = value.toString().trimmed().toDouble(&ok);
            out.number = ok ? ToUint32(d) : 0;
        } else if (value.isBool()) {
            out.number = value.toBool() ? 1 : 0;
        }
        return out;
    }
    if (value.isString()) {
        out.wide = value.toString();
    } else if (value.isDouble()) {
        // Whole numbers print without a fraction, 3.0 as "3"; 17 digits are enough to restore a
        // double exactly.
        const double d = value.toDouble();
        out.wide = (d == std::trunc(d) && std::fabs(d) < 1e21)
                       ? QString::number(static_cast<qint64>(d))
                       : QString::number(d, 'g', 17);
    } else if (value.isBool()) {
        out.wide = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    }
    out.text = ToSystemCodePage(out.wide);
    return out;
}

// Reports only; the caller must return by itself.
void WebBridge::Refuse(const QString& method, const QString& reason) {
    WebDebugLog(QStringLiteral("bridge refused %1: %2").arg(method, reason));
    emit callRefused(method, reason);
}

QString WebBridge::DocumentScript(const QString& qwebchannelSource) const {
    QString table;
    for (const Method& m : methods_) {
        QString kinds;
        // One letter per argument, which the script reads to coerce values: a method "play" taking
        // text and number becomes ["play","tn"].
        for (BridgeArgKind k : m.kinds) kinds += k == BridgeArgKind::Number ? 'n' : 't';
        if (!table.isEmpty()) table += ',';
        table += QStringLiteral("[%1,\"%2\"]").arg(JsonString(m.name), kinds);
    }
    // The page sees only window.external; the channel client stays private to
    // this closure. Calls made before the host accepted the document wait in
    // `queue` and go out in order once it has; a refused document drops them.
    return QStringLiteral(R"JS((function () {
'use strict';
if (window.top !== window) {
  // A frame of the top document's own origin shares its external object; a
  // frame of another origin cannot reach it and keeps the engine's own. A file
  // document never shares it: every local file has the same origin string,
  // wherever on disk it lies.
  if (location.protocol === 'file:') return;
  var shared = null;
  try {
    if (window.top.location.origin === location.origin && location.origin !== 'null')
      shared = window.top.external;
  } catch (e) { shared = null; }
  if (shared) {
    try { Object.defineProperty(window, 'external', { value: shared, writable: false, configurable: false }); }
    catch (e) { window.external = shared; }
  }
  return;
}
var methods = [%1];
%2
var queue = [], host = null, token = null, closed = false, tries = 0;
function send(name, args) {
  if (closed) return;
  if (host) host.call(token, name, args); else queue.push([name, args]);
}
var external = {};
methods.forEach(function (m) {
  external[m[0]] = function () {
    var args = [];
    for (var i = 0; i < m[1].length; ++i) {
      var v = arguments[i];
      if (m[1][i] === 'n') args.push(v === undefined ? 0 : (Number(v) >>> 0));
      else args.push(v === undefined || v === null ? '' : String(v));
    }
    send(m[0], args);
  };
});
Object.freeze(external);
try {
  Object.defineProperty(window, 'external', { value: external, writable: false, configurable: false });
} catch (e) { window.external = external; }
window.addEventListener('pagehide', function () { closed = true; queue = []; });
if (typeof qt === 'undefined' || !qt.webChannelTransport) { closed = true; return; }
new QWebChannel(qt.webChannelTransport, function (channel) {
  var bridge = channel.objects.zavoBridge;
  function accept(answer) {
    if (answer === 'wait') { if (++tries < 1500) setTimeout(attach, 20); return; }
    if (!answer) { closed = true; queue = []; return; }
    token = answer; host = bridge;
    var pending = queue; queue = [];
    pending.forEach(function (c) { host.call(token, c[0], c[1]); });
  }
  function attach() { bridge.attach(accept); }
  accept(bridge.token);
});
})();
)JS")
        .arg(table, qwebchannelSource);
}

}  // namespace zavo
