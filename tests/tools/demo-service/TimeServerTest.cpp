// The demo's SNTP responder answers the client's 48-byte query with the clock.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <ctime>

#include "DemoTestService.h"

namespace zavo::demo::test {
namespace {

// Sends a query to the service's time server; the reply, or "" after timeoutMs.
std::string Ask(const std::string& query, int timeoutMs) {
    std::string name;
    int port = 0;
    SplitHostPort(Keys().timeServer, &name, &port, 123);
    int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, name.c_str(), &to.sin_addr);
    sendto(s, query.data(), query.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    pollfd p{s, POLLIN, 0};
    std::string reply;
    if (poll(&p, 1, timeoutMs) == 1) {
        char buffer[128];
        ssize_t n = recv(s, buffer, sizeof buffer, 0);
        if (n > 0) reply.assign(buffer, static_cast<size_t>(n));
    }
    close(s);
    return reply;
}

uint32_t Be32(const std::string& b, size_t at) {
    return (static_cast<uint32_t>(static_cast<unsigned char>(b[at])) << 24) |
           (static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8) |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3]));
}

TEST(TimeServer, AnswersTheClientsQueryWithTheClock) {
    std::string query(48, '\0');
    query[0] = 0x0B;  // version 1, client
    query[40] = 0x12;
    query[47] = 0x34;
    std::string reply = Ask(query, 5000);
    ASSERT_EQ(reply.size(), 48u);
    EXPECT_EQ(reply[0] & 7, 4);           // server
    EXPECT_EQ((reply[0] >> 3) & 7, 1);    // the client's version
    EXPECT_EQ(reply.substr(24, 8), query.substr(40, 8));  // originate time echoes the query
    // Transmit seconds at offset 40, since 1900; as the client converts them.
    uint32_t unixSeconds = Be32(reply, 40) + 2085978496u;
    int64_t now = time(nullptr);
    EXPECT_LE(std::llabs(static_cast<int64_t>(unixSeconds) - now), 5);
}

TEST(TimeServer, IgnoresAShortQuery) {
    EXPECT_EQ(Ask(std::string(12, '\x0B'), 500), "");
    // and still answers the next proper one
    std::string query(48, '\0');
    query[0] = 0x1B;
    EXPECT_EQ(Ask(query, 5000).size(), 48u);
}

}  // namespace
}  // namespace zavo::demo::test
