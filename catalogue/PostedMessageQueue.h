// A WindowNotifier for owners without a window (the command-line harness,
// tests): posted messages wait in a queue until the owner's thread takes
// them. Every handle other than 0 counts as a live window until Close().
// Use: PostedMessageQueue q; loader options .notifier = &q, .panel = 1;
//      while (auto m = q.Wait(100ms)) if (m->message == UM_CATALOGUE_RESULTS)
//      loader.ApplyResults();
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

#include "WindowNotifier.h"

struct PostedMessage {
    zavo::WindowHandle window = 0;
    unsigned message = 0;
    zavo::WParam wParam = 0;
    zavo::LParam lParam = 0;
};

class PostedMessageQueue : public zavo::WindowNotifier {
public:
    bool IsWindow(zavo::WindowHandle window) const override;
    bool PostMessage(zavo::WindowHandle window, unsigned message, zavo::WParam wParam,
                     zavo::LParam lParam) override;

    // The oldest message, waiting up to timeout for one; std::nullopt on time-out.
    std::optional<PostedMessage> Wait(std::chrono::milliseconds timeout);
    // After Close every window is gone: posts fail.
    void Close();

private:
    mutable std::mutex lock_;  // guards everything below
    std::condition_variable posted_;
    std::deque<PostedMessage> queue_;
    bool closed_ = false;
};
