// The main window's hidden counter page (control 1056): a browser that runs
// silently and never opens a window, whose page functions the client calls.
#pragma once

#include "BrowserWindow.h"
#include "CWebPage.h"

class CExplorer_count : public zavo::BrowserWindow {
    Q_OBJECT
public:
    static constexpr int kControlId = 1056;

    explicit CExplorer_count(QWidget* parent, int controlId = kControlId);

    // Calls function(text) in the counter page; failures are only recorded
    // (LastError). True when the call was issued.
    bool CallCounterFunction(const QString& function, const QString& text);
    QString LastError() const { return page_.GetLastError(); }

    // Windows the page asked to open, all refused.
    int RefusedWindows() const { return refusedWindows_; }

private:
    CWebPage page_;
    int refusedWindows_ = 0;
};
