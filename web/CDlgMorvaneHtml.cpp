#include "CDlgMorvaneHtml.h"

#include "Messages.h"

CDlgMorvaneHtml::CDlgMorvaneHtml(QWidget* parent, int controlId)
    : BrowserWindow(parent, controlId) {
    SetBackgroundColor(QColor(19, 19, 19));
    connect(View(), &zavo::WebView::loadFinished, this, [this](bool ok) { loadFailed_ = !ok; });
}

bool CDlgMorvaneHtml::NavigatePage(const QString& address) {
    address_ = address;
    loadFailed_ = false;
    return Navigate(address);
}

void CDlgMorvaneHtml::Reload() {
    if (!address_.isEmpty())
        NavigatePage(address_);
}

bool CDlgMorvaneHtml::PreTranslatePageInput(unsigned message, zavo::WParam wParam,
                                            zavo::LParam lParam) {
    using namespace zavo;
    if (message == WM_KEYDOWN)
        return wParam == VK_ESCAPE || wParam == VK_RETURN;
    if (message == WM_MOUSEMOVE) {
        // Every move over the page reaches the top-level window as a move at (0, 0).
        if (Window* top = dynamic_cast<Window*>(window()))
            top->PostMessage(WM_MOUSEMOVE, 0, 0);
        return false;
    }
    if (message == WM_MBUTTONDOWN || message == WM_MBUTTONDBLCLK)
        return true;
    return BrowserWindow::PreTranslatePageInput(message, wParam, lParam);
}
