// The main window's hidden counter page (control 1056): a browser that runs
// silently and never opens a window, whose page functions the client calls.
#pragma once

#include <deque>
#include <utility>

#include "BrowserWindow.h"
#include "CWebPage.h"

class CExplorer_count : public zavo::BrowserWindow {
    Q_OBJECT
public:
    static constexpr int kControlId = 1056;
    // Calls kept while the page loads; beyond it the oldest go.
    static constexpr std::size_t kMaxWaitingCalls = 200;

    explicit CExplorer_count(QWidget* parent, int controlId = kControlId);

    // Keeps the page's address and loads it at the first call, so no page
    // runs before the counter is needed. Calls made until that load has
    // finished wait, in order, and run then; a load that fails answers
    // them as calls without a document.
    void LoadOnFirstCall(const QString& address);
    // False while the page given to LoadOnFirstCall waits for its first call.
    bool PageRequested() const { return firstLoad_ != FirstLoad::Waiting; }
    std::size_t WaitingCalls() const { return waiting_.size(); }

    // Calls function(text) in the counter page; failures are only recorded
    // (LastError). True when the call was issued (or waits for the page).
    bool CallCounterFunction(const QString& function, const QString& text);
    QString LastError() const { return page_.GetLastError(); }

    // Windows the page asked to open, all refused.
    int RefusedWindows() const { return refusedWindows_; }

private:
    enum class FirstLoad { None, Waiting, Loading };
    bool CallNow(const QString& function, const QString& text);
    bool StartFirstLoad();
    void RunWaiting();

    CWebPage page_;
    int refusedWindows_ = 0;
    FirstLoad firstLoad_ = FirstLoad::None;
    QString address_;
    std::deque<std::pair<QString, QString>> waiting_;  // function, text
};
