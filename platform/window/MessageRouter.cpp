#include "MessageRouter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <condition_variable>
#include <memory>
#include <vector>

#include "DebugLog.h"
#include "Window.h"

namespace zavo {

// The waiting side of a message sent from a worker thread.
struct SendWait {
    std::mutex lock;
    std::condition_variable done;
    bool finished = false;  // guarded by lock
    LResult result = 0;     // guarded by lock
};

namespace {

const QEvent::Type kMessageEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// Releases the waiting sender with `result`; the first release wins.
void Complete(SendWait& wait, LResult result) {
    {
        std::lock_guard<std::mutex> guard(wait.lock);
        if (wait.finished) {
            return;
        }
        wait.finished = true;
        wait.result = result;
    }
    wait.done.notify_all();
}

// One message on its way to the UI thread. When the event is deleted without having run
// (the application ended first), a waiting sender is released with 0.
class MessageEvent : public QEvent {
public:
    MessageEvent(WindowHandle window, unsigned message, WParam wParam, LParam lParam,
                 std::shared_ptr<SendWait> wait)
        : QEvent(kMessageEvent),
          window(window),
          message(message),
          wParam(wParam),
          lParam(lParam),
          wait(std::move(wait)) {}
    ~MessageEvent() override { Finish(0); }

    void Finish(LResult result) {
        if (wait) {
            Complete(*wait, result);
            wait.reset();
        }
    }

    WindowHandle window;
    unsigned message;
    WParam wParam;
    LParam lParam;
    std::shared_ptr<SendWait> wait;
};

bool OnUiThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Receives the message events on the UI thread and runs them there.
class MessageCarrier : public QObject {
public:
    bool event(QEvent* event) override {
        if (event->type() != kMessageEvent) {
            return QObject::event(event);
        }
        auto* message = static_cast<MessageEvent*>(event);
        Window* target = MessageRouter::Instance().Find(message->window);
        LResult result = 0;
        if (target) {
            result = target->WindowProc(message->message, message->wParam, message->lParam);
        } else {
            DebugLog("window: message 0x%x for window 0x%lx dropped, the window is gone",
                     message->message, static_cast<long>(message->window));
        }
        message->Finish(result);
        return true;
    }
};

// The carrier, made on first use once the application exists and handed to its thread
// (whichever thread asked first). Never destroyed: workers may post while the program ends.
QObject* Carrier() {
    static QObject* carrier = [] {
        auto* c = new MessageCarrier();
        c->moveToThread(QCoreApplication::instance()->thread());
        return c;
    }();
    return carrier;
}

}  // namespace

MessageRouter& MessageRouter::Instance() {
    // Never destroyed: workers may still call IsWindow while the program ends.
    static MessageRouter* router = new MessageRouter();
    return *router;
}

WindowHandle MessageRouter::Register(Window* window) {
    std::lock_guard<std::mutex> guard(lock_);
    WindowHandle handle = next_;
    next_ += 2;
    windows_.emplace(handle, window);
    return handle;
}

void MessageRouter::Unregister(WindowHandle handle) {
    std::vector<std::shared_ptr<SendWait>> waiting;
    {
        std::lock_guard<std::mutex> guard(lock_);
        windows_.erase(handle);
        auto [begin, end] = pending_.equal_range(handle);
        for (auto it = begin; it != end; ++it) {
            waiting.push_back(it->second);
        }
        pending_.erase(begin, end);
    }
    // Workers still waiting for this window get 0 now, not when the UI thread gets round
    // to their message (it may be waiting for them).
    for (const auto& wait : waiting) {
        Complete(*wait, 0);
    }
}

std::size_t MessageRouter::PendingSends(WindowHandle handle) const {
    std::lock_guard<std::mutex> guard(lock_);
    return pending_.count(handle);
}

bool MessageRouter::Contains(WindowHandle handle) const {
    std::lock_guard<std::mutex> guard(lock_);
    return windows_.count(handle) != 0;
}

Window* MessageRouter::Find(WindowHandle handle) const {
    std::lock_guard<std::mutex> guard(lock_);
    auto it = windows_.find(handle);
    return it == windows_.end() ? nullptr : it->second;
}

LResult MessageRouter::Send(WindowHandle window, unsigned message, WParam wParam, LParam lParam) {
    if (OnUiThread()) {
        Window* target = Find(window);
        return target ? target->WindowProc(message, wParam, lParam) : 0;
    }
    if (!QCoreApplication::instance()) {
        return 0;
    }
    auto wait = std::make_shared<SendWait>();
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (windows_.count(window) == 0) {
            return 0;
        }
        pending_.emplace(window, wait);
    }
    QCoreApplication::postEvent(Carrier(), new MessageEvent(window, message, wParam, lParam, wait));
    LResult result = 0;
    {
        std::unique_lock<std::mutex> guard(wait->lock);
        wait->done.wait(guard, [&] { return wait->finished; });
        result = wait->result;
    }
    std::lock_guard<std::mutex> guard(lock_);
    auto [begin, end] = pending_.equal_range(window);
    for (auto it = begin; it != end; ++it) {
        if (it->second == wait) {
            pending_.erase(it);
            break;
        }
    }
    return result;
}

bool MessageRouter::Post(WindowHandle window, unsigned message, WParam wParam, LParam lParam) {
    if (!QCoreApplication::instance() || !Contains(window)) {
        DebugLog("window: post of 0x%x to window 0x%lx refused, no such window", message,
                 static_cast<long>(window));
        return false;
    }
    QCoreApplication::postEvent(Carrier(),
                                new MessageEvent(window, message, wParam, lParam, nullptr));
    return true;
}

bool IsWindow(WindowHandle window) {
    return window != 0 && MessageRouter::Instance().Contains(window);
}

LResult SendMessage(WindowHandle window, unsigned message, WParam wParam, LParam lParam) {
    return MessageRouter::Instance().Send(window, message, wParam, lParam);
}

bool PostMessage(WindowHandle window, unsigned message, WParam wParam, LParam lParam) {
    return MessageRouter::Instance().Post(window, message, wParam, lParam);
}

Window* WindowFromHandle(WindowHandle window) {
    return MessageRouter::Instance().Find(window);
}

}  // namespace zavo
