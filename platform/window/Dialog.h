// A window that can be run modally: DoModal shows it and runs a message loop until
// EndDialog; the main window's modal run is the program's one message loop.
#pragma once

#include "Window.h"

class QEventLoop;

namespace zavo {

// Threads: UI thread only, like every Window.
class Dialog : public Window {
    Q_OBJECT
public:
    explicit Dialog(QWidget* parent = nullptr, Kind kind = Kind::TopLevel, int controlId = 0);
    ~Dialog() override;

    // Shows the dialog (application-modal when it has an owner) and runs the message loop
    // until EndDialog; returns the code given to EndDialog, -1 when already running.
    // While it runs, Enter ends it with IDOK and Escape with IDCANCEL unless the dialog
    // swallows those keys or handles WM_KEYDOWN itself; the window system's close button
    // ends it with IDCANCEL unless it handles WM_CLOSE.
    int DoModal();
    // Ends the modal run with `result` and hides the dialog; outside a modal run it only
    // hides it.
    void EndDialog(int result);
    bool InModalRun() const { return loop_ != nullptr; }

    LResult DefWindowProc(unsigned message, WParam wParam, LParam lParam) override;

protected:
    bool event(QEvent* event) override;

private:
    QEventLoop* loop_ = nullptr;  // the running modal loop, owned by DoModal's frame
    int result_ = 0;
};

}  // namespace zavo
