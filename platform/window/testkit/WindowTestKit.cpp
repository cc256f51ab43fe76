#include "WindowTestKit.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDropEvent>
#include <QMimeData>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QThread>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>

namespace zavo::testkit {

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired()) {
            return done();
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

void ProcessEvents(int ms) {
    QDeadlineTimer deadline(ms);
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    } while (!deadline.hasExpired());
}

namespace {

void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
    const QPointF local(at);
    const QPointF global(widget->mapToGlobal(at));
    QMouseEvent event(type, local, local, global, button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

}  // namespace

void MouseMove(QWidget* widget, QPoint at, Qt::MouseButtons held) {
    SendMouse(widget, QEvent::MouseMove, at, Qt::NoButton, held);
}

void MousePress(QWidget* widget, QPoint at, Qt::MouseButton button) {
    SendMouse(widget, QEvent::MouseButtonPress, at, button, button);
}

void MouseRelease(QWidget* widget, QPoint at, Qt::MouseButton button) {
    SendMouse(widget, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
}

void MouseDoubleClick(QWidget* widget, QPoint at, Qt::MouseButton button) {
    SendMouse(widget, QEvent::MouseButtonDblClick, at, button, button);
}

void Click(QWidget* widget, QPoint at) {
    MousePress(widget, at);
    MouseRelease(widget, at);
}

void MouseEnter(QWidget* widget, QPoint at) {
    const QPointF local(at);
    QEnterEvent event(local, local, QPointF(widget->mapToGlobal(at)));
    QCoreApplication::sendEvent(widget, &event);
}

void MouseLeave(QWidget* widget) {
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &event);
}

void Wheel(QWidget* widget, QPoint at, int delta) {
    const QPointF local(at);
    QWheelEvent event(local, QPointF(widget->mapToGlobal(at)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(widget, &event);
}

bool DropUrls(QWidget* widget, const QList<QUrl>& urls, QPoint at) {
    QMimeData data;
    data.setUrls(urls);
    if (!urls.isEmpty())
        data.setText(urls.front().toString());
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &drop);
    return drop.isAccepted();
}

void KeyPress(QWidget* widget, int qtKey) {
    QString text;
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) {
        text = QChar(u'a' + (qtKey - Qt::Key_A));
    } else if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
        text = QChar(u'0' + (qtKey - Qt::Key_0));
    } else if (qtKey == Qt::Key_Space) {
        text = QStringLiteral(" ");
    }
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

QImage Grab(QWidget* widget) {
    return widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

QColor PixelAt(const QImage& image, QPoint at) {
    const qreal r = image.devicePixelRatio();
    return image.pixelColor(static_cast<int>(at.x() * r), static_cast<int>(at.y() * r));
}

int ColorDistance(const QColor& a, const QColor& b) {
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                     std::abs(a.blue() - b.blue()), std::abs(a.alpha() - b.alpha())});
}

MessageRecorder::MessageRecorder(std::initializer_list<unsigned> messages, QWidget* parent,
                                 LResult answer)
    : Window(parent) {
    for (unsigned message : messages) {
        On(message, [this, message, answer](WParam w, LParam l) -> LResult {
            entries.push_back({message, w, l});
            return answer;
        });
    }
}

std::vector<unsigned> MessageRecorder::Messages() const {
    std::vector<unsigned> out;
    for (const Entry& e : entries) out.push_back(e.message);
    return out;
}

std::vector<MessageRecorder::Entry> MessageRecorder::Of(unsigned message) const {
    std::vector<Entry> out;
    for (const Entry& e : entries) {
        if (e.message == message)
            out.push_back(e);
    }
    return out;
}

}  // namespace zavo::testkit
