// A loopback HTTP server for the engine's network tests, on cpp-httplib:
// files with range requests under /files/<name>, and a live MPEG-TS stream
// at /live.ts sent at its own bit rate from "now" on, whose connections can
// be dropped and whose later answers can turn into errors.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace zavo::test {

class MediaHttpServer {
public:
    // What /live.ts does after its first `dropConnections` connections were
    // dropped.
    enum class AfterDrop { kServe, kNotFound, kServerError };

    MediaHttpServer();
    ~MediaHttpServer();
    MediaHttpServer(const MediaHttpServer&) = delete;
    MediaHttpServer& operator=(const MediaHttpServer&) = delete;

    bool IsListening() const { return port_ > 0; }
    std::string Url(const std::string& path) const;

    void AddFile(const std::string& name, const std::string& path);
    // The live stream plays this TS file in a loop at its own rate.
    void SetLiveSource(const std::string& path, double seconds);
    // The first `connections` live connections are closed after `bytes`.
    void DropLive(int connections, std::size_t bytes, AfterDrop after);

    int LiveConnections() const { return liveConnections_.load(); }
    std::vector<std::string> RangeHeaders() const;

private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<bool> stopping_{false};

    mutable std::mutex mutex_;  // guards the fields below
    std::map<std::string, std::string> files_;
    std::vector<std::string> ranges_;
    std::string live_;
    double liveBytesPerSecond_ = 0;
    int dropConnections_ = 0;
    std::size_t dropBytes_ = 0;
    AfterDrop after_ = AfterDrop::kServe;
    std::atomic<int> liveConnections_{0};
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

}  // namespace zavo::test
