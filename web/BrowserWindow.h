// The base of every window that shows a web page: a child window filled by an
// embedded browser, with the page's input offered to the window first.
// Page windows, the library browser and the counter page derive from it.
#pragma once

#include <vector>

#include <QString>

#include "Window.h"
#include "WebView.h"

namespace zavo {

class BrowserWindow : public Window {
    Q_OBJECT
public:
    // The origin rule of the bridge: the portal host of the settings and the
    // program's folder.
    BrowserWindow(QWidget* parent, int controlId);
    BrowserWindow(QWidget* parent, int controlId, BridgeOriginPolicy policy);

    // Loads an http or file address or a local path; false for a refused scheme.
    bool Navigate(const QString& address);
    WebView* View() const { return view_; }

    // Adds a method of the page's window.external (from the next document on).
    void AddExternalMethod(const QString& name, std::vector<BridgeArgKind> kinds, BridgeHandler handler);

protected:
    // The page's input as window messages (WM_KEYDOWN with VK_* codes, mouse
    // messages with MK_* flags and client positions) before the page sees
    // it; true swallows it. The base swallows right-button presses, releases
    // and double clicks, so no context menu ever opens.
    virtual bool PreTranslatePageInput(unsigned message, WParam wParam, LParam lParam);

private:
    bool FilterPageEvent(QEvent* event);

    WebView* view_ = nullptr;
};

}  // namespace zavo
