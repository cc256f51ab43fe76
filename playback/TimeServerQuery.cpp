#include "TimeServerQuery.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

#include "DebugLog.h"
#include "ServiceSettings.h"

namespace zavo {
namespace {

constexpr int kTimePort = 123;
constexpr std::size_t kPacketBytes = 48;
// Leap indicator 0, version 1, mode 3 (client): the first byte of the query.
constexpr unsigned char kQueryFirstByte = 0x0B;
constexpr int kModeServer = 4;
constexpr std::size_t kOriginateOffset = 24;
constexpr std::size_t kTransmitOffset = 40;
// Seconds from 1900 to 1970, added modulo 2^32 as 2085978496.
constexpr std::uint32_t kEpochShift = 2085978496u;

class Socket {
public:
    explicit Socket(int fd) : fd_(fd) {}
    ~Socket() {
        if (fd_ >= 0)
            close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

bool ParseServer(const std::string& text, sockaddr_in* out) {
    std::string name = text;
    long port = kTimePort;
    const std::size_t colon = text.rfind(':');
    if (colon != std::string::npos) {
        name = text.substr(0, colon);
        const std::string digits = text.substr(colon + 1);
        if (digits.empty() || digits.size() > 5 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        port = std::stol(digits);
    }
    if (port <= 0 || port > 65535)
        return false;
    std::memset(out, 0, sizeof *out);
    out->sin_family = AF_INET;
    out->sin_port = htons(static_cast<std::uint16_t>(port));
    return inet_pton(AF_INET, name.c_str(), &out->sin_addr) == 1;
}

void RandomStamp(unsigned char stamp[8]) {
    // A stamp that is all zero would make an all-zero originate field count;
    // draw again in that unlikely case.
    for (int tries = 0; tries < 4; ++tries) {
        std::size_t got = 0;
        while (got < 8) {
            ssize_t n = getrandom(stamp + got, 8 - got, 0);
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        if (got < 8) {
            // No random source: the steady clock still differs per query.
            auto ns = std::chrono::steady_clock::now().time_since_epoch().count();
            for (int i = 0; i < 8; ++i)
                stamp[i] = static_cast<unsigned char>(static_cast<std::uint64_t>(ns) >> (8 * i));
        }
        for (int i = 0; i < 8; ++i)
            if (stamp[i] != 0)
                return;
    }
    stamp[7] = 1;
}

std::int64_t LocalSeconds() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

}  // namespace

bool IsAcceptableTimeReply(const unsigned char* reply, std::size_t size,
                           const unsigned char sentTransmit[8]) {
    if (reply == nullptr || size < kPacketBytes)
        return false;
    if ((reply[0] & 0x07) != kModeServer)
        return false;
    if (reply[1] == 0)  // stratum 0: a "kiss of death" or unsynchronised server
        return false;
    if (std::memcmp(reply + kOriginateOffset, sentTransmit, 8) != 0)
        return false;
    static const unsigned char kZero[8] = {};
    return std::memcmp(reply + kTransmitOffset, kZero, 8) != 0;
}

std::uint32_t ReplyUnixSeconds(const unsigned char* reply) {
    std::uint32_t since1900 = (std::uint32_t{reply[kTransmitOffset]} << 24) |
                              (std::uint32_t{reply[kTransmitOffset + 1]} << 16) |
                              (std::uint32_t{reply[kTransmitOffset + 2]} << 8) |
                              std::uint32_t{reply[kTransmitOffset + 3]};
    return since1900 + kEpochShift;
}

TimeQueryResult QueryTimeServerChecked(const TimeQueryOptions& options) {
    TimeQueryResult result;
    result.seconds = LocalSeconds();
    const std::string server = options.server.empty() ? Settings().timeServer : options.server;
    sockaddr_in to{};
    if (!ParseServer(server, &to)) {
        result.outcome = TimeQueryOutcome::BadServer;
        DebugLog("time server \"%s\" is not IPv4[:port]; local clock", server.c_str());
        return result;
    }
    Socket sock(socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (sock.Get() < 0) {
        result.outcome = TimeQueryOutcome::SocketError;
        return result;
    }
    unsigned char query[kPacketBytes] = {};
    query[0] = kQueryFirstByte;
    unsigned char stamp[8];
    RandomStamp(stamp);
    std::memcpy(query + kTransmitOffset, stamp, 8);
    if (sendto(sock.Get(), query, sizeof query, 0, reinterpret_cast<const sockaddr*>(&to),
               sizeof to) != static_cast<ssize_t>(sizeof query)) {
        result.outcome = TimeQueryOutcome::SocketError;
        DebugLog("time server %s: send failed: %s", server.c_str(), std::strerror(errno));
        return result;
    }
    // Replies that fail a check are dropped and the wait goes on until the
    // deadline: a stray datagram must not hide the real answer.
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(options.waitMs) + std::chrono::microseconds(10);
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() < 0)
            break;
        pollfd p{sock.Get(), POLLIN, 0};
        int ready = poll(&p, 1, static_cast<int>(left.count()) + 1);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        unsigned char reply[512];
        sockaddr_in from{};
        socklen_t fromLen = sizeof from;
        ssize_t n = recvfrom(sock.Get(), reply, sizeof reply, 0, reinterpret_cast<sockaddr*>(&from),
                             &fromLen);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                continue;
            break;  // e.g. ECONNREFUSED from an ICMP port unreachable
        }
        const bool sameSender = fromLen >= sizeof from && from.sin_family == AF_INET &&
                                from.sin_addr.s_addr == to.sin_addr.s_addr &&
                                from.sin_port == to.sin_port;
        if (!sameSender || !IsAcceptableTimeReply(reply, static_cast<std::size_t>(n), stamp)) {
            ++result.ignoredReplies;
            continue;
        }
        result.seconds = static_cast<std::int64_t>(ReplyUnixSeconds(reply));
        result.outcome = TimeQueryOutcome::Answered;
        return result;
    }
    DebugLog("time server %s: no acceptable reply (%d ignored); local clock", server.c_str(),
             result.ignoredReplies);
    return result;
}

}  // namespace zavo

std::int64_t QueryTimeServer() {
    return zavo::QueryTimeServerChecked({}).seconds;
}
