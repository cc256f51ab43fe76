// The application-wide look at keyboard input: which keys are held (IsKeyDown), and the
// keys a window swallows for itself and everything inside it before any widget sees them.
#pragma once

#include <QObject>
#include <QPoint>
#include <set>

namespace zavo {

// The virtual key code (VK_*, Messages.h) of a Qt key, or 0 when it has none.
int VirtualKeyFromQt(int qtKey);

// True while the key is held down in this application. UI thread only.
bool IsKeyDown(int virtualKey);

// Where the pointer was at the last mouse event this application received, in screen
// coordinates (synthesized input counts too, so tests see what windows see). UI thread.
QPoint CursorPos();

class InputFilter : public QObject {
    Q_OBJECT
public:
    // Installs the filter on the application once; later calls do nothing.
    static void Install();
    // Forgets held keys (tests; a window losing the keyboard).
    static void ResetKeys();
    static bool KeyDown(int virtualKey);
    static QPoint LastPointer();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::set<int> held_;  // UI thread only
    QPoint pointer_;      // UI thread only
};

}  // namespace zavo
