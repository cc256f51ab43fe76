#include "Dialog.h"

#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>

#include "InputFilter.h"

namespace zavo {

Dialog::Dialog(QWidget* parent, Kind kind, int controlId) : Window(parent, kind, controlId) {}

Dialog::~Dialog() {
    if (loop_) {
        loop_->exit(IDCANCEL);
    }
}

int Dialog::DoModal() {
    if (loop_) {
        return -1;
    }
    if (isWindow() && parentWidget()) {
        setWindowModality(Qt::ApplicationModal);
    }
    show();
    QEventLoop loop;
    loop_ = &loop;
    result_ = IDCANCEL;
    QPointer<Dialog> self(this);
    const int code = loop.exec();
    if (!self) {
        return code;  // destroyed during its own run
    }
    loop_ = nullptr;
    return result_;
}

void Dialog::EndDialog(int result) {
    result_ = result;
    hide();
    if (loop_) {
        loop_->exit(result);
    }
}

LResult Dialog::DefWindowProc(unsigned message, WParam wParam, LParam lParam) {
    if (message == WM_CLOSE && loop_) {
        EndDialog(IDCANCEL);
        return 1;
    }
    return Window::DefWindowProc(message, wParam, lParam);
}

bool Dialog::event(QEvent* event) {
    if (event->type() == QEvent::KeyPress && loop_ && !Handles(WM_KEYDOWN)) {
        const int vk = VirtualKeyFromQt(static_cast<QKeyEvent*>(event)->key());
        if (vk == VK_RETURN || vk == VK_ESCAPE) {
            EndDialog(vk == VK_RETURN ? IDOK : IDCANCEL);
            return true;
        }
    }
    return Window::event(event);
}

}  // namespace zavo
