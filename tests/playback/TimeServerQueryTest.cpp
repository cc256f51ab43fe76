// The SNTP exchange against the demo's time server and against a UDP
// responder that answers wrongly on purpose; the service clock built on it.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ServiceClock.h"
#include "SntpResponder.h"
#include "TimeServerQuery.h"

namespace zavo {
namespace {

constexpr int kShortWaitMs = 400;  // enough for loopback, short for the tests that wait it out

int BoundUdp(int* port) {
    int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    *port = ntohs(a.sin_port);
    return s;
}

// Answers the first query with whatever make returns, from its own socket
// or from another one (a foreign port).
class BadResponder {
public:
    using Make = std::function<std::string(const std::string& query)>;
    BadResponder(Make make, bool fromForeignPort)
        : make_(std::move(make)), foreign_(fromForeignPort) {
        fd_ = BoundUdp(&port_);
        thread_ = std::thread([this] { Loop(); });
    }
    ~BadResponder() {
        stop_ = true;
        thread_.join();
        close(fd_);
    }
    std::string Server() const { return "127.0.0.1:" + std::to_string(port_); }
    int Queries() const { return queries_; }

private:
    void Loop() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 50) != 1)
                continue;
            char buf[512];
            sockaddr_in from{};
            socklen_t len = sizeof from;
            ssize_t n = recvfrom(fd_, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
            if (n <= 0)
                continue;
            ++queries_;
            const std::string reply = make_(std::string(buf, static_cast<std::size_t>(n)));
            if (reply.empty())
                continue;  // silent
            int out = fd_;
            int otherPort = 0;
            if (foreign_)
                out = BoundUdp(&otherPort);
            sendto(out, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from), len);
            if (foreign_)
                close(out);
        }
    }

    Make make_;
    bool foreign_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> queries_{0};
    std::thread thread_;
};

constexpr std::int64_t kServerClock = 1700000000;  // 2023-11-14: far from the local clock

std::string GoodReply(const std::string& query) {
    return demo::SntpResponder::Reply(query, kServerClock, 0);
}

TEST(QueryTimeServer, TheDemosTimeServerAnswers) {
    demo::SntpResponder responder;
    std::string error;
    ASSERT_TRUE(responder.Start("127.0.0.1", 0, &error)) << error;
    const TimeQueryResult r =
        QueryTimeServerChecked({"127.0.0.1:" + std::to_string(responder.Port()), 3000});
    EXPECT_EQ(r.outcome, TimeQueryOutcome::Answered);
    EXPECT_LE(std::llabs(r.seconds - static_cast<std::int64_t>(std::time(nullptr))), 2);
    // The responder counts after it has sent.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (responder.Answered() == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(responder.Answered(), 1);
}

TEST(QueryTimeServer, TheQueryIsVersionOneClientModeWithARandomTransmitStamp) {
    std::vector<std::string> seen;
    std::mutex lock;
    BadResponder r(
        [&](const std::string& q) {
            std::lock_guard<std::mutex> hold(lock);
            seen.push_back(q);
            return GoodReply(q);
        },
        false);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(QueryTimeServerChecked({r.Server(), 3000}).seconds, kServerClock);
    std::lock_guard<std::mutex> hold(lock);
    ASSERT_EQ(seen.size(), 2u);
    for (const std::string& q : seen) {
        ASSERT_EQ(q.size(), 48u);
        EXPECT_EQ(static_cast<unsigned char>(q[0]), 0x0B);
        EXPECT_EQ(q.substr(1, 39), std::string(39, '\0'));
        EXPECT_NE(q.substr(40), std::string(8, '\0'));
    }
    EXPECT_NE(seen[0].substr(40), seen[1].substr(40));
}

struct BadReplyCase {
    const char* what;
    std::function<std::string(const std::string&)> make;
    bool foreignPort;
};

TEST(QueryTimeServer, EveryBadReplyGivesTheLocalClock) {
    const BadReplyCase cases[] = {
        {"silent", [](const std::string&) { return std::string(); }, false},
        {"short", [](const std::string& q) { return GoodReply(q).substr(0, 47); }, false},
        {"wrong originate",
         [](const std::string& q) {
             std::string r = GoodReply(q);
             r[31] ^= 0x5A;
             return r;
         },
         false},
        {"foreign port", [](const std::string& q) { return GoodReply(q); }, true},
        {"client mode",
         [](const std::string& q) {
             std::string r = GoodReply(q);
             r[0] = static_cast<char>((r[0] & ~7) | 3);
             return r;
         },
         false},
        {"stratum 0",
         [](const std::string& q) {
             std::string r = GoodReply(q);
             r[1] = 0;
             return r;
         },
         false},
        {"zero transmit",
         [](const std::string& q) {
             std::string r = GoodReply(q);
             std::memset(&r[40], 0, 8);
             return r;
         },
         false},
    };
    for (const BadReplyCase& c : cases) {
        BadResponder responder(c.make, c.foreignPort);
        const auto started = std::chrono::steady_clock::now();
        const TimeQueryResult r = QueryTimeServerChecked({responder.Server(), kShortWaitMs});
        const auto took = std::chrono::steady_clock::now() - started;
        EXPECT_EQ(r.outcome, TimeQueryOutcome::NoReply) << c.what;
        EXPECT_LE(std::llabs(r.seconds - static_cast<std::int64_t>(std::time(nullptr))), 2)
            << c.what;
        EXPECT_EQ(responder.Queries(), 1) << c.what;
        EXPECT_GE(took, std::chrono::milliseconds(kShortWaitMs - 10))
            << c.what;  // waited out, no early give-up
    }
}

TEST(QueryTimeServer, ARejectedReplyDoesNotHideTheGoodOneAfterIt) {
    // A reply with a wrong originate stamp, then a good one from the same port.
    int port = 0;
    int fd = BoundUdp(&port);
    std::thread server([fd] {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 3000) != 1)
            return;
        char buf[64];
        sockaddr_in from{};
        socklen_t len = sizeof from;
        ssize_t n = recvfrom(fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
        const std::string q(buf, static_cast<std::size_t>(n > 0 ? n : 0));
        std::string bad = GoodReply(q);
        bad[31] ^= 1;
        sendto(fd, bad.data(), bad.size(), 0, reinterpret_cast<sockaddr*>(&from), len);
        const std::string good = GoodReply(q);
        sendto(fd, good.data(), good.size(), 0, reinterpret_cast<sockaddr*>(&from), len);
    });
    const TimeQueryResult r = QueryTimeServerChecked({"127.0.0.1:" + std::to_string(port), 3000});
    server.join();
    close(fd);
    EXPECT_EQ(r.outcome, TimeQueryOutcome::Answered);
    EXPECT_EQ(r.seconds, kServerClock);
    EXPECT_EQ(r.ignoredReplies, 1);
}

TEST(QueryTimeServer, UnusableServerSettingsGiveTheLocalClockAtOnce) {
    for (const char* server : {"time.example", "127.0.0.1:", "127.0.0.1:0", "127.0.0.1:70000",
                               "127.0.0.1:12x", "::1", "127.0.0.1:123:4"}) {
        const TimeQueryResult r = QueryTimeServerChecked({server, 3000});
        EXPECT_EQ(r.outcome, TimeQueryOutcome::BadServer) << server;
        EXPECT_LE(std::llabs(r.seconds - static_cast<std::int64_t>(std::time(nullptr))), 2);
    }
}

TEST(QueryTimeServer, ReplyStampConversion) {
    unsigned char reply[48] = {};
    // 2208988800 + 1000 seconds since 1900.
    const std::uint32_t since1900 = 2208988800u + 1000u;
    for (int i = 0; i < 4; ++i)
        reply[40 + i] = static_cast<unsigned char>(since1900 >> (24 - 8 * i));
    EXPECT_EQ(ReplyUnixSeconds(reply), 1000u);
}

TEST(ServiceClock, OneQueryPerRunCarriedOnTheMonotonicClock) {
    std::atomic<int> queries{0};
    std::atomic<std::int64_t> nowMs{5000};
    ServiceClock clock(
        [&] {
            ++queries;
            return std::int64_t{1000000};
        },
        [&] { return nowMs.load(); }, [] { return std::int64_t{42}; });
    EXPECT_FALSE(clock.Primed());
    EXPECT_EQ(clock.GetServerTime(), 42);  // not primed: the local clock, no query
    EXPECT_EQ(queries, 0);
    std::vector<std::thread> primers;
    for (int i = 0; i < 4; ++i) primers.emplace_back([&] { clock.Prime(); });
    for (auto& t : primers) t.join();
    clock.Prime();
    EXPECT_EQ(queries, 1);
    EXPECT_TRUE(clock.Primed());
    EXPECT_EQ(clock.GetServerTime(), 1000000);
    nowMs = 5999;
    EXPECT_EQ(clock.GetServerTime(), 1000000);  // whole seconds
    nowMs = 5000 + 3600 * 1000 + 1;
    EXPECT_EQ(clock.GetServerTime(), 1000000 + 3600);
}

TEST(ServiceClock, ASilentTimeServerLeavesTheLocalClockForTheRun) {
    BadResponder silent([](const std::string&) { return std::string(); }, false);
    std::atomic<int> queries{0};
    ServiceClock clock(
        [&] {
            ++queries;
            return QueryTimeServerChecked({silent.Server(), kShortWaitMs}).seconds;
        },
        [] { return std::int64_t{0}; },
        [] { return static_cast<std::int64_t>(std::time(nullptr)); });
    clock.Prime();
    clock.Prime();
    EXPECT_EQ(queries, 1);
    EXPECT_LE(std::llabs(clock.GetServerTime() - static_cast<std::int64_t>(std::time(nullptr))), 2);
}

}  // namespace
}  // namespace zavo
