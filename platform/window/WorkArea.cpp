#include "WorkArea.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>

#include "Window.h"

namespace zavo {
namespace {

const char* const kSlideTimerName = "zavo-slide-timer";
constexpr int kMinPeriodMs = 10;

int StepToward(int from, int to, int step) {
    if (from < to)
        return std::min(from + step, to);
    if (from > to)
        return std::max(from - step, to);
    return from;
}

QTimer* SlideTimerOf(const Window* window) {
    return window->findChild<QTimer*>(QString::fromLatin1(kSlideTimerName),
                                      Qt::FindDirectChildrenOnly);
}

}  // namespace

QRect WorkArea(const QWidget* widget) {
    QScreen* screen = widget != nullptr ? widget->screen() : nullptr;
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

bool CanPlaceTopLevelWindows() {
    if (qEnvironmentVariableIntValue("ZAVO_NO_WINDOW_PLACEMENT") != 0)
        return false;  // the native Wayland path, asked for on any platform
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

QPoint SlideStep(QPoint from, QPoint to, int step) {
    step = std::max(step, 1);
    return QPoint(StepToward(from.x(), to.x(), step), StepToward(from.y(), to.y(), step));
}

void SlideWindow(Window* window, QPoint to, int step, int periodMs, std::function<void()> done) {
    if (window == nullptr)
        return;
    delete SlideTimerOf(window);
    if (window->isWindow() && !CanPlaceTopLevelWindows()) {
        // The compositor ignores our moves, so the window would never arrive: ask for the
        // place once and count the slide as done.
        const QRect now = window->GetWindowRect();
        window->MoveWindow(to.x(), to.y(), now.width(), now.height());
        if (done)
            QTimer::singleShot(0, window, done);
        return;
    }
    auto* timer = new QTimer(window);
    timer->setObjectName(QString::fromLatin1(kSlideTimerName));
    timer->setInterval(std::max(periodMs, kMinPeriodMs));
    // Frames at an even pace: a coarse timer may fire up to 5 % early or late.
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, window, [window, timer, to, step, done] {
        const QRect now = window->GetWindowRect();
        const QPoint next = SlideStep(now.topLeft(), to, step);
        window->MoveWindow(next.x(), next.y(), now.width(), now.height());
        if (next != to)
            return;
        timer->stop();
        timer->deleteLater();
        timer->setObjectName(QString());
        if (done)
            done();
    });
    timer->start();
}

bool IsSliding(const Window* window) {
    const QTimer* timer = window != nullptr ? SlideTimerOf(window) : nullptr;
    return timer != nullptr && timer->isActive();
}

}  // namespace zavo
