// Live channels as endless real-time MPEG-TS over HTTP: each connection gets
// an ffmpeg that loops a short clip with continuous time stamps. Counts the
// connections (bounded, each costs a process) and carries the switches that
// drop them, for reconnect tests. Shared by all server threads.
#pragma once

#include <atomic>
#include <string>

namespace httplib {
struct Response;
}

namespace zavo::demo {

class LiveFeeds {
public:
    explicit LiveFeeds(int maxConnections);

    // Makes res stream the clip (no length; the stream ends when the connection does); false when the connection limit is reached
    // (res then answers 503).
    bool Serve(const std::string& clipPath, httplib::Response& res);

    // Ends every connection open now (later ones are not affected).
    void DropAll() { ++dropGeneration_; }
    // Ends each connection after this many seconds of streaming; 0 never.
    void SetDropAfter(int seconds) { dropAfter_ = seconds; }
    int DropAfter() const { return dropAfter_; }
    int Active() const { return active_; }
    // Ends every connection and refuses new ones (before the server stops);
    // Reopen takes new ones again.
    void Shutdown() { shutdown_ = true; }
    void Reopen() { shutdown_ = false; }

private:
    const int max_;
    std::atomic<int> active_{0};
    std::atomic<unsigned> dropGeneration_{0};
    std::atomic<int> dropAfter_{0};
    std::atomic<bool> shutdown_{false};
};

}  // namespace zavo::demo
