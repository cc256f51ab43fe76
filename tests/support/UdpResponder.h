// A UDP responder on a loopback port for tests of datagram exchanges (the
// time server): each datagram received is answered with what the handler
// returns, from the responder's own port or, on purpose, from another one.
// Also a free TCP port on 127.0.0.1 for servers a test starts elsewhere.
// Use: zavo::test::UdpResponder r([](const std::string& q) { return
// std::vector<std::string>{reply}; });
//      query("127.0.0.1:" + std::to_string(r.Port()));  r.Queries() == 1;
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace zavo::test {

class UdpResponder {
public:
    // The replies to one datagram, sent in order; none sends nothing.
    using Handler = std::function<std::vector<std::string>(const std::string& datagram)>;

    // Binds 127.0.0.1 at a free port and answers until destroyed. With
    // fromOtherPort the replies leave from a fresh socket (a foreign port).
    explicit UdpResponder(Handler handler, bool fromOtherPort = false);
    ~UdpResponder();
    UdpResponder(const UdpResponder&) = delete;
    UdpResponder& operator=(const UdpResponder&) = delete;

    int Port() const { return port_; }
    std::string Host() const { return "127.0.0.1:" + std::to_string(port_); }
    int Queries() const { return queries_; }

private:
    void Loop();

    Handler handler_;
    bool fromOtherPort_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> queries_{0};
    std::thread thread_;
};

// A UDP socket bound to 127.0.0.1 at a free port (*port receives it), or -1.
int BindLoopbackUdp(int* port);

// A TCP port of a loopback address (127.x.y.z) that was free a moment ago; 0
// when the address cannot be bound.
int FreeLoopbackPort(const char* address = "127.0.0.1");

}  // namespace zavo::test
