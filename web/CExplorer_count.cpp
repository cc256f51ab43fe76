#include "CExplorer_count.h"

CExplorer_count::CExplorer_count(QWidget* parent, int controlId) : BrowserWindow(parent, controlId) {
    connect(View(), &zavo::WebView::newWindowRefused, this, [this] { ++refusedWindows_; });
    connect(View(), &zavo::WebView::loadFinished, this, [this](bool) {
        if (firstLoad_ != FirstLoad::Loading)
            return;
        firstLoad_ = FirstLoad::None;
        RunWaiting();
    });
}

void CExplorer_count::LoadOnFirstCall(const QString& address) {
    address_ = address;
    if (firstLoad_ == FirstLoad::None)
        firstLoad_ = FirstLoad::Waiting;
    // A shown view starts a render process even with no document: it stays
    // hidden until the page loads.
    if (firstLoad_ == FirstLoad::Waiting)
        View()->hide();
}

bool CExplorer_count::StartFirstLoad() {
    firstLoad_ = FirstLoad::Loading;
    View()->show();
    if (Navigate(address_))
        return true;
    firstLoad_ = FirstLoad::None;
    RunWaiting();  // each records the missing document
    return false;
}

void CExplorer_count::RunWaiting() {
    std::deque<std::pair<QString, QString>> calls = std::move(waiting_);
    waiting_.clear();
    for (const auto& [function, text] : calls)
        CallNow(function, text);
}

bool CExplorer_count::CallCounterFunction(const QString& function, const QString& text) {
    if (firstLoad_ == FirstLoad::None)
        return CallNow(function, text);
    if (waiting_.size() >= kMaxWaitingCalls)
        waiting_.pop_front();
    waiting_.emplace_back(function, text);
    if (firstLoad_ == FirstLoad::Waiting)
        return StartFirstLoad();
    return true;
}

bool CExplorer_count::CallNow(const QString& function, const QString& text) {
    // The current document each time: the page may have been reloaded.
    if (!page_.SetDocument(View())) {
        page_.CallJScript(function, {text});  // records "NULL pointer"/"Cannot GetScript"
        return false;
    }
    return page_.CallJScript(function, {text});
}
