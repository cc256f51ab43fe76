// A minimal SNTP server on UDP: answers every query of at least 48 bytes with
// a server reply carrying the local clock. Runs on its own thread between
// Start and Stop.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace zavo::demo {

class SntpResponder {
public:
    SntpResponder() = default;
    ~SntpResponder();
    SntpResponder(const SntpResponder&) = delete;
    SntpResponder& operator=(const SntpResponder&) = delete;

    // Binds address:port (port 0 picks a free one) and starts answering.
    bool Start(const std::string& address, int port, std::string* error);
    void Stop();
    int Port() const { return port_; }
    int Answered() const { return answered_; }

    // The 48-byte reply to a query, with the clock at unixSeconds (+ fraction).
    static std::string Reply(const std::string& query, int64_t unixSeconds, uint32_t fraction);

    // Seconds from 1900 (the protocol's epoch) to 1970.
    static constexpr uint32_t kEpochOffset = 2208988800u;

private:
    void Loop();

    int socket_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> answered_{0};
    std::thread thread_;
};

}  // namespace zavo::demo
