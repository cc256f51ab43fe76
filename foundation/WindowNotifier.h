// How code without windows reaches a window: whether a handle names a live
// window, and posting a message to it. The window layer implements it; the
// request queue and other workers only ever see this interface.
#pragma once

#include <cstdint>

namespace zavo {

// An integer window handle; 0 names no window.
using WindowHandle = std::intptr_t;
using WParam = std::uintptr_t;
using LParam = std::intptr_t;

class WindowNotifier {
public:
    virtual ~WindowNotifier() = default;
    // True while the handle names a window that has not been destroyed.
    // Callable from any thread.
    virtual bool IsWindow(WindowHandle window) const = 0;
    // Queues a message for the window's thread; false when the window is gone.
    // Callable from any thread; never waits for the window's thread.
    virtual bool PostMessage(WindowHandle window, unsigned message, WParam wParam,
                             LParam lParam) = 0;
};

}  // namespace zavo
