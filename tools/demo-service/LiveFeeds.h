// Live channels as endless real-time MPEG-TS over HTTP, served as a live
// server does: one running feed per channel (an ffmpeg that loops the
// channel's clip with continuous time stamps), started when the first viewer
// asks and shared by every viewer of that channel. A new viewer gets at once
// the tables (PAT, PMT) and the packets since the latest video key frame,
// then the feed in real time; bytes go out as chunks as soon as the feed
// makes them. A feed without viewers stops after a while. Counts the
// connections (bounded) and carries the switches that drop them, for
// reconnect tests. Shared by all server threads.
#pragma once

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace httplib {
struct Response;
}

namespace zavo::demo {

class LiveFeeds {
public:
    // idleStopSeconds: how long a feed runs on after its last viewer left.
    explicit LiveFeeds(int maxConnections, int idleStopSeconds = 5);
    ~LiveFeeds();
    LiveFeeds(const LiveFeeds&) = delete;
    LiveFeeds& operator=(const LiveFeeds&) = delete;

    // Makes res stream the clip's feed (chunked; the stream ends when the
    // connection does); false when the connection limit is reached (res then
    // answers 503) or the feed cannot start (500).
    bool Serve(const std::string& clipPath, httplib::Response& res);

    // Ends every connection open now (later ones are not affected; the feeds
    // keep running for them).
    void DropAll() { ++dropGeneration_; }
    // Ends each connection after this many seconds of streaming; 0 never.
    void SetDropAfter(int seconds) { dropAfter_ = seconds; }
    int DropAfter() const { return dropAfter_; }
    int Active() const { return active_; }
    // Feeds running now (one ffmpeg each).
    int Feeds() const;
    // Ends every connection and feed and refuses new ones (before the server
    // stops); returns once the feeds ended. Reopen takes new ones again.
    void Shutdown();
    void Reopen() { shutdown_ = false; }

private:
    struct Feed;
    struct Viewer;

    // Reads a feed's output until it ends, it idles too long or Shutdown.
    void Pump(const std::shared_ptr<Feed>& feed);
    // True (and the feed retired) when it has had no viewer for too long.
    bool Idle(const std::shared_ptr<Feed>& feed);
    // Takes the feed out of feeds_ and ends its viewers; under lock_.
    void Retire(const std::shared_ptr<Feed>& feed);

    const int max_;
    const int idleStopSeconds_;
    std::atomic<int> active_{0};
    std::atomic<unsigned> dropGeneration_{0};
    std::atomic<int> dropAfter_{0};
    std::atomic<bool> shutdown_{false};

    mutable std::mutex lock_;  // guards feeds_ and pumps_; taken before a feed's own lock
    std::condition_variable pumpsEnded_;
    std::map<std::string, std::shared_ptr<Feed>> feeds_;  // by clip path
    int pumps_ = 0;                                       // feed threads running
};

}  // namespace zavo::demo
