#include "CWebPage.h"

namespace {

const QString kErrorPrefix = QStringLiteral("JSCall Error:\n");
// Our engine's text for a name the page does not define.
const QString kUnknownName = QStringLiteral("Unknown name.");
const QString kNoMessage = QStringLiteral("FormatMessage Netive Error");

}  // namespace

CWebPage::CWebPage() : state_(std::make_shared<State>()) {}

void CWebPage::Record(State& state, const QString& message) {
    state.lastError = kErrorPrefix + (message.isEmpty() ? kNoMessage : message);
}

bool CWebPage::SetDocument(zavo::WebView* view) {
    document_ = nullptr;
    if (view == nullptr) {
        Record(*state_, QStringLiteral("NULL pointer"));
        return false;
    }
    if (!view->HasDocument()) {
        Record(*state_, QStringLiteral("Failed to get HTML document COM object"));
        return false;
    }
    document_ = view;
    return true;
}

bool CWebPage::CallJScript(const QString& function, const QStringList& args, ResultHandler result) {
    if (document_.isNull()) {
        Record(*state_, QStringLiteral("NULL pointer"));
        Record(*state_, QStringLiteral("Cannot GetScript"));
        return false;
    }
    std::weak_ptr<State> weak = state_;
    document_->CallFunction(function, args, [weak, result](const zavo::ScriptCallResult& answer) {
        using Status = zavo::ScriptCallResult::Status;
        const bool ok = answer.status == Status::Ok;
        if (std::shared_ptr<State> state = weak.lock(); state && !ok) {
            switch (answer.status) {
            case Status::NoDocument: Record(*state, QStringLiteral("Cannot GetScript")); break;
            case Status::UnknownName: Record(*state, kUnknownName); break;
            default: Record(*state, answer.message); break;
            }
        }
        if (result) result(ok, answer.value);
    });
    return true;
}
