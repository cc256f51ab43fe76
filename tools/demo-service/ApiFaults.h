// The client API's run-time faults: requests whose path starts with the stall
// prefix are held until the prefix changes or the service stops; those that
// start with the error prefix answer 404 with an HTML body. The server
// threads call Admit, the /demo/faults handler the setters; any thread.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>

namespace zavo::demo {

class ApiFaults {
public:
    // Held requests each keep a server thread: beyond this many a new one is
    // refused at once, so /demo/faults itself always finds a thread.
    static constexpr int kMaxHeld = 24;

    enum class Verdict { kServe, kError, kBusy };

    void SetStall(std::string prefix);  // "" holds nothing and lets the held go on
    void SetError(std::string prefix);  // "" fails nothing
    std::string Stall() const;
    std::string Error() const;
    int Held() const;

    // Waits while the path is stalled, then tells how to answer it. Paths
    // under /demo/ are never faulted.
    Verdict Admit(const std::string& path);

    // At stop: every held request goes on and no new one is held. Reopen
    // undoes it for a new start.
    void Release();
    void Reopen();

private:
    static bool Matches(const std::string& path, const std::string& prefix);

    mutable std::mutex lock_;  // guards every field below
    std::condition_variable changed_;
    std::string stall_;
    std::string error_;
    int held_ = 0;
    bool released_ = false;
};

}  // namespace zavo::demo
