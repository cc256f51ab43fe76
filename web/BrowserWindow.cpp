#include "BrowserWindow.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "InputFilter.h"

namespace zavo {
namespace {

WParam MouseFlags(const QMouseEvent* e) {
    WParam flags = 0;
    const Qt::MouseButtons held = e->buttons() | e->button();
    if (held & Qt::LeftButton) flags |= MK_LBUTTON;
    if (held & Qt::RightButton) flags |= MK_RBUTTON;
    if (held & Qt::MiddleButton) flags |= MK_MBUTTON;
    if (e->modifiers() & Qt::ShiftModifier) flags |= MK_SHIFT;
    if (e->modifiers() & Qt::ControlModifier) flags |= MK_CONTROL;
    return flags;
}

// The window message of a mouse event, or 0 for buttons without one.
unsigned MouseMessage(const QMouseEvent* e) {
    const bool down = e->type() == QEvent::MouseButtonPress;
    const bool up = e->type() == QEvent::MouseButtonRelease;
    const bool dbl = e->type() == QEvent::MouseButtonDblClick;
    if (e->type() == QEvent::MouseMove) return WM_MOUSEMOVE;
    switch (e->button()) {
    case Qt::LeftButton: return down ? WM_LBUTTONDOWN : up ? WM_LBUTTONUP : dbl ? WM_LBUTTONDBLCLK : 0;
    case Qt::RightButton: return down ? WM_RBUTTONDOWN : up ? WM_RBUTTONUP : dbl ? WM_RBUTTONDBLCLK : 0;
    case Qt::MiddleButton: return down ? WM_MBUTTONDOWN : up ? WM_MBUTTONUP : dbl ? WM_MBUTTONDBLCLK : 0;
    default: return 0;
    }
}

}  // namespace

BrowserWindow::BrowserWindow(QWidget* parent, int controlId)
    : BrowserWindow(parent, controlId, BridgeOriginPolicy::FromSettings()) {}

BrowserWindow::BrowserWindow(QWidget* parent, int controlId, BridgeOriginPolicy policy)
    : Window(parent, Kind::Child, controlId) {
    view_ = new WebView(std::move(policy), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(view_);
    view_->SetInputFilter([this](QEvent* event) { return FilterPageEvent(event); });
}

bool BrowserWindow::Navigate(const QString& address) { return view_->Navigate(address); }

void BrowserWindow::AddExternalMethod(const QString& name, std::vector<BridgeArgKind> kinds,
                                      BridgeHandler handler) {
    view_->AddExternalMethod(name, std::move(kinds), std::move(handler));
}

bool BrowserWindow::PreTranslatePageInput(unsigned message, WParam, LParam) {
    return message == WM_RBUTTONDOWN || message == WM_RBUTTONUP || message == WM_RBUTTONDBLCLK;
}

bool BrowserWindow::FilterPageEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        const int vk = VirtualKeyFromQt(key->key());
        if (vk == 0) return false;
        return PreTranslatePageInput(event->type() == QEvent::KeyPress ? WM_KEYDOWN : WM_KEYUP,
                                     static_cast<WParam>(vk), 0);
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const unsigned message = MouseMessage(mouse);
        if (message == 0) return false;
        // The engine's widget fills the view, which fills this window, so
        // the event's position is already a client position.
        const QPoint at = view_->mapTo(this, mouse->position().toPoint());
        return PreTranslatePageInput(message, MouseFlags(mouse), MakeLParam(at.x(), at.y()));
    }
    default:
        return false;
    }
}

}  // namespace zavo
