#include "ApiFaults.h"

namespace zavo::demo {

bool ApiFaults::Matches(const std::string& path, const std::string& prefix) {
    return !prefix.empty() && path.compare(0, prefix.size(), prefix) == 0 &&
           path.rfind("/demo/", 0) != 0;
}

void ApiFaults::SetStall(std::string prefix) {
    {
        std::lock_guard<std::mutex> hold(lock_);
        stall_ = std::move(prefix);
    }
    changed_.notify_all();
}

void ApiFaults::SetError(std::string prefix) {
    std::lock_guard<std::mutex> hold(lock_);
    error_ = std::move(prefix);
}

std::string ApiFaults::Stall() const {
    std::lock_guard<std::mutex> hold(lock_);
    return stall_;
}

std::string ApiFaults::Error() const {
    std::lock_guard<std::mutex> hold(lock_);
    return error_;
}

int ApiFaults::Held() const {
    std::lock_guard<std::mutex> hold(lock_);
    return held_;
}

ApiFaults::Verdict ApiFaults::Admit(const std::string& path) {
    std::unique_lock<std::mutex> hold(lock_);
    if (!released_ && Matches(path, stall_)) {
        if (held_ >= kMaxHeld)
            return Verdict::kBusy;
        ++held_;
        changed_.wait(hold, [&] { return released_ || !Matches(path, stall_); });
        --held_;
    }
    return Matches(path, error_) ? Verdict::kError : Verdict::kServe;
}

void ApiFaults::Release() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        released_ = true;
    }
    changed_.notify_all();
}

void ApiFaults::Reopen() {
    std::lock_guard<std::mutex> hold(lock_);
    released_ = false;
}

}  // namespace zavo::demo
