/*
 * Binds IPv4 loopback sockets to ports the system picks, and runs a thread that answers datagrams
 * through a handler. The constructor starts that thread only if its socket could be bound;
 * otherwise the port stays 0. The thread polls with a short time-out so that it notices the stop
 * flag even when no datagram arrives.
 */
#include "UdpResponder.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zavo::test {
namespace {

constexpr int kPollMs = 20;  // the destructor takes effect within this

int BindLoopback(int type, int* port, const char* address = "127.0.0.1") {
    const int fd = socket(AF_INET, type | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    if (inet_pton(AF_INET, address, &a.sin_addr) != 1) {
        close(fd);
        return -1;
    }
    // sin_port is still zero, which asks bind for a free port; getsockname then writes the chosen
    // one into the address.
    socklen_t len = sizeof a;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        close(fd);
        return -1;
    }
    *port = ntohs(a.sin_port);
    return fd;
}

}  // namespace

int BindLoopbackUdp(int* port) {
    return BindLoopback(SOCK_DGRAM, port);
}

// The socket is closed before returning, so another process may take the port before the caller
// does.
int FreeLoopbackPort(const char* address) {
    int port = 0;
    const int fd = BindLoopback(SOCK_STREAM, &port, address);
    if (fd >= 0)
        close(fd);
    return port;
}

UdpResponder::UdpResponder(Handler handler, bool fromOtherPort)
    : handler_(std::move(handler)), fromOtherPort_(fromOtherPort) {
    fd_ = BindLoopbackUdp(&port_);
    if (fd_ >= 0)
        thread_ = std::thread([this] { Loop(); });
}

UdpResponder::~UdpResponder() {
    stop_ = true;
    // Join before closing, or the loop could poll a descriptor that is already closed.
    if (thread_.joinable())
        thread_.join();
    if (fd_ >= 0)
        close(fd_);
}

void UdpResponder::Loop() {
    while (!stop_) {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, kPollMs) != 1)
            continue;
        char buf[2048];
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const ssize_t n =
            recvfrom(fd_, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
        if (n < 0)
            continue;
        const std::vector<std::string> replies =
            handler_(std::string(buf, static_cast<std::size_t>(n)));
        // Counted before the replies leave, so a client holding its reply already finds its query
        // in Queries().
        ++queries_;
        int other = 0;
        const int out = fromOtherPort_ ? BindLoopbackUdp(&other) : fd_;
        for (const std::string& reply : replies)
            sendto(out, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from), len);
        if (fromOtherPort_ && out >= 0)
            close(out);
    }
}

}  // namespace zavo::test
