#include "PostedMessageQueue.h"

bool PostedMessageQueue::IsWindow(zavo::WindowHandle window) const {
    std::lock_guard<std::mutex> hold(lock_);
    return window != 0 && !closed_;
}

bool PostedMessageQueue::PostMessage(zavo::WindowHandle window, unsigned message,
                                     zavo::WParam wParam, zavo::LParam lParam) {
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (window == 0 || closed_)
            return false;
        queue_.push_back(PostedMessage{window, message, wParam, lParam});
    }
    posted_.notify_all();
    return true;
}

std::optional<PostedMessage> PostedMessageQueue::Wait(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> hold(lock_);
    if (!posted_.wait_for(hold, timeout, [this] { return !queue_.empty(); }))
        return std::nullopt;
    PostedMessage m = queue_.front();
    queue_.pop_front();
    return m;
}

void PostedMessageQueue::Close() {
    std::lock_guard<std::mutex> hold(lock_);
    closed_ = true;
}
