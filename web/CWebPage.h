// Calls of script functions in a loaded page by name, keeping the text of the
// last error; used for the counter page and any page the client calls into.
#pragma once

#include <functional>
#include <memory>

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "WebView.h"

class CWebPage {
public:
    using ResultHandler = std::function<void(bool ok, const QVariant& result)>;

    CWebPage();

    // Keeps the view's current document. false, recording "NULL pointer", for
    // no view; false, recording "Failed to get HTML document COM object", for
    // a view that shows no document yet. Either way nothing is kept.
    bool SetDocument(zavo::WebView* view);

    // Calls the page's function with the texts as its arguments, in order.
    // false, recording "NULL pointer" and then "Cannot GetScript", without a
    // document. Otherwise true at once: the engine runs the call later, and
    // its outcome reaches result (when given) and, on failure, the error text
    // ("JSCall Error:\n" and the engine's message, "Unknown name." for a
    // missing function, "FormatMessage Netive Error" when there is no message).
    bool CallJScript(const QString& function, const QStringList& args = {}, ResultHandler result = {});

    // The last recorded error, "" when none was.
    QString GetLastError() const { return state_->lastError; }

private:
    struct State {
        QString lastError;
    };
    static void Record(State& state, const QString& message);

    QPointer<zavo::WebView> document_;
    // Shared with calls in flight, so an answer after this object is gone
    // writes nowhere.
    std::shared_ptr<State> state_;
};
