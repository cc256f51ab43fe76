#include "InputFilter.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include "Messages.h"
#include "Window.h"

namespace zavo {

namespace {

InputFilter* g_filter = nullptr;  // UI thread only

}  // namespace

int VirtualKeyFromQt(int qtKey) {
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)) {
        return qtKey;  // Qt uses the ASCII capitals too
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) {
        return VK_F1 + (qtKey - Qt::Key_F1);
    }
    switch (qtKey) {
        case Qt::Key_Backspace:
            return VK_BACK;
        case Qt::Key_Tab:
            return VK_TAB;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return VK_RETURN;
        case Qt::Key_Shift:
            return VK_SHIFT;
        case Qt::Key_Control:
            return VK_CONTROL;
        case Qt::Key_Alt:
            return VK_MENU;
        case Qt::Key_Escape:
            return VK_ESCAPE;
        case Qt::Key_Space:
            return VK_SPACE;
        case Qt::Key_PageUp:
            return VK_PRIOR;
        case Qt::Key_PageDown:
            return VK_NEXT;
        case Qt::Key_End:
            return VK_END;
        case Qt::Key_Home:
            return VK_HOME;
        case Qt::Key_Left:
            return VK_LEFT;
        case Qt::Key_Up:
            return VK_UP;
        case Qt::Key_Right:
            return VK_RIGHT;
        case Qt::Key_Down:
            return VK_DOWN;
        case Qt::Key_Delete:
            return VK_DELETE;
        default:
            return 0;
    }
}

void InputFilter::Install() {
    if (g_filter || !qApp) {
        return;
    }
    g_filter = new InputFilter();
    g_filter->setParent(qApp);
    qApp->installEventFilter(g_filter);
}

void InputFilter::ResetKeys() {
    if (g_filter) {
        g_filter->held_.clear();
    }
}

bool InputFilter::KeyDown(int virtualKey) {
    return g_filter && g_filter->held_.count(virtualKey) != 0;
}

bool IsKeyDown(int virtualKey) {
    return InputFilter::KeyDown(virtualKey);
}

QPoint InputFilter::LastPointer() {
    return g_filter ? g_filter->pointer_ : QCursor::pos();
}

QPoint CursorPos() {
    return InputFilter::LastPointer();
}

bool InputFilter::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::ApplicationDeactivate) {
        held_.clear();
        return false;
    }
    if (type == QEvent::MouseMove || type == QEvent::MouseButtonPress ||
        type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick) {
        pointer_ = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        return false;
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) {
        return false;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    const int vk = VirtualKeyFromQt(key->key());
    if (vk == 0 || !watched->isWidgetType()) {
        return false;
    }
    if (type == QEvent::KeyPress) {
        held_.insert(vk);
    } else if (type == QEvent::KeyRelease && !key->isAutoRepeat()) {
        held_.erase(vk);
    }
    if (type == QEvent::KeyRelease) {
        return false;
    }
    // A swallowed key is eaten by the nearest window, or any window above it, that asked,
    // unless a window nearer to the target keeps it.
    for (QWidget* w = static_cast<QWidget*>(watched); w; w = w->parentWidget()) {
        auto* window = dynamic_cast<Window*>(w);
        if (window && window->KeepsKey(vk)) {
            return false;
        }
        if (window && window->SwallowsKey(vk)) {
            return true;
        }
    }
    return false;
}

}  // namespace zavo
