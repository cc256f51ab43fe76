#include "SntpResponder.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace zavo::demo {
namespace {

constexpr int kPollMs = 200;  // Stop takes effect within this

void PutStamp(std::string& packet, size_t offset, uint32_t seconds, uint32_t fraction) {
    for (int i = 0; i < 4; ++i) packet[offset + i] = static_cast<char>(seconds >> (24 - 8 * i));
    for (int i = 0; i < 4; ++i) packet[offset + 4 + i] = static_cast<char>(fraction >> (24 - 8 * i));
}

}  // namespace

SntpResponder::~SntpResponder() { Stop(); }

std::string SntpResponder::Reply(const std::string& query, int64_t unixSeconds, uint32_t fraction) {
    std::string reply(48, '\0');
    int version = (static_cast<unsigned char>(query[0]) >> 3) & 7;
    if (version == 0) version = 1;
    reply[0] = static_cast<char>((version << 3) | 4);  // no leap warning, server mode
    reply[1] = 2;                                        // stratum: synchronised to a local clock
    reply[2] = query[2];                                 // poll interval as asked
    reply[3] = static_cast<char>(-20);                   // precision about a microsecond
    std::memcpy(&reply[12], "ZAVO", 4);                  // reference id
    uint32_t seconds = static_cast<uint32_t>(unixSeconds + kEpochOffset);
    PutStamp(reply, 16, seconds, 0);                     // reference time
    std::memcpy(&reply[24], &query[40], 8);              // originate = the client's transmit time
    PutStamp(reply, 32, seconds, fraction);              // receive time
    PutStamp(reply, 40, seconds, fraction);              // transmit time
    return reply;
}

bool SntpResponder::Start(const std::string& address, int port, std::string* error) {
    socket_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (socket_ < 0) {
        *error = "cannot open a UDP socket";
        return false;
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (inet_pton(AF_INET, address.c_str(), &addr.sin_addr) != 1 ||
        bind(socket_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        *error = "cannot bind the time server to " + address + ":" + std::to_string(port);
        close(socket_);
        socket_ = -1;
        return false;
    }
    socklen_t len = sizeof addr;
    getsockname(socket_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    stop_ = false;
    thread_ = std::thread([this] { Loop(); });
    return true;
}

void SntpResponder::Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (socket_ >= 0) close(socket_);
    socket_ = -1;
}

void SntpResponder::Loop() {
    while (!stop_) {
        pollfd p{socket_, POLLIN, 0};
        if (poll(&p, 1, kPollMs) <= 0) continue;
        char buffer[512];
        sockaddr_in from{};
        socklen_t fromLen = sizeof from;
        ssize_t n = recvfrom(socket_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromLen);
        if (n < 48) continue;
        auto now = std::chrono::system_clock::now().time_since_epoch();
        int64_t micros = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
        uint32_t fraction = static_cast<uint32_t>((static_cast<uint64_t>(micros % 1000000) << 32) / 1000000);
        std::string reply = Reply(std::string(buffer, static_cast<size_t>(n)), micros / 1000000, fraction);
        if (sendto(socket_, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from), fromLen) == 48) {
            ++answered_;
        }
    }
}

}  // namespace zavo::demo
