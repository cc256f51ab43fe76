// The registry of live window handles and the delivery of sent and posted messages.
// Handles are never reused, so a stale handle can only miss, never reach another window.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "Messages.h"

namespace zavo {

class Window;
struct SendWait;

// Threads: every window belongs to the UI thread (the thread of the QApplication). A
// worker thread never touches a widget: it calls IsWindow, SendMessage or PostMessage
// below, and never waits on the UI thread while it holds a lock the UI thread may take.

// True while the handle names a window that has not been destroyed. Any thread.
bool IsWindow(WindowHandle window);

// Runs the window's handler and returns its answer; 0 when the window is gone.
// On the UI thread the handler runs at once (re-entrantly). From a worker thread it runs
// on the UI thread while the caller waits: a worker must not send while the UI thread is
// itself waiting for that worker (joining it, or blocked on a lock the worker holds), or
// both wait for ever; a window whose destructor joins a worker calls ReleaseHandle() first,
// which returns 0 to the worker's pending sends at once. A send still queued when the
// window is destroyed or the application ends returns 0.
LResult SendMessage(WindowHandle window, unsigned message, WParam wParam = 0, LParam lParam = 0);

// Queues the message for the UI thread and returns at once; false when the window is
// gone. Posted messages are delivered in the order they were posted; a message whose
// window was destroyed meanwhile is dropped. Any thread.
bool PostMessage(WindowHandle window, unsigned message, WParam wParam = 0, LParam lParam = 0);

// The window behind a handle, or null. UI thread only.
Window* WindowFromHandle(WindowHandle window);

// Internal: keeps the handle table and carries messages onto the UI thread.
class MessageRouter {
public:
    static MessageRouter& Instance();

    WindowHandle Register(Window* window);
    // Drops the handle and releases the worker sends waiting for it (they return 0).
    void Unregister(WindowHandle handle);
    bool Contains(WindowHandle handle) const;
    Window* Find(WindowHandle handle) const;

    LResult Send(WindowHandle window, unsigned message, WParam wParam, LParam lParam);
    bool Post(WindowHandle window, unsigned message, WParam wParam, LParam lParam);
    // Worker sends to the window still waiting for their answer (tests).
    std::size_t PendingSends(WindowHandle handle) const;

private:
    MessageRouter() = default;

    mutable std::mutex lock_;  // guards windows_, pending_ and next_; all workers touch
    std::unordered_map<WindowHandle, Window*> windows_;
    std::unordered_multimap<WindowHandle, std::shared_ptr<SendWait>> pending_;
    WindowHandle next_ = 0x1000;
};

}  // namespace zavo
