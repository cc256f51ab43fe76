// A request queue's notifier for tests and benchmarks that only wait for answers: every
// handle is a live window, every notice is counted and its tag block freed.
// Use: CountingNotifier n; RequestQueue q(4, &n); ... n.WaitFor(count, 300s);
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "RequestQueue.h"

namespace zavo::test {

class CountingNotifier : public WindowNotifier {
public:
    bool IsWindow(WindowHandle) const override { return true; }
    bool PostMessage(WindowHandle, unsigned, WParam w, LParam) override {
        FreeRequestTag(w);
        std::lock_guard<std::mutex> lock(lock_);
        ++count_;
        done_.notify_all();
        return true;
    }
    // False when n notices did not arrive within the time (a request was lost).
    bool WaitFor(int n, std::chrono::milliseconds limit) {
        std::unique_lock<std::mutex> lock(lock_);
        return done_.wait_for(lock, limit, [&] { return count_ >= n; });
    }
    void Reset() {
        std::lock_guard<std::mutex> lock(lock_);
        count_ = 0;
    }

private:
    std::mutex lock_;  // guards count_
    std::condition_variable done_;
    int count_ = 0;
};

}  // namespace zavo::test
