// The SNTP exchange against the demo's time server and against a UDP
// responder that answers wrongly on purpose; the service clock built on it.
#include <gtest/gtest.h>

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
#include "UdpResponder.h"

namespace zavo {
namespace {

constexpr int kShortWaitMs = 400;  // enough for loopback, short for the tests that wait it out

using test::UdpResponder;
using Replies = std::vector<std::string>;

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
    UdpResponder r([&](const std::string& q) {
        std::lock_guard<std::mutex> hold(lock);
        seen.push_back(q);
        return Replies{GoodReply(q)};
    });
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(QueryTimeServerChecked({r.Host(), 3000}).seconds, kServerClock);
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
    std::function<std::string(const std::string&)> make;  // "" stays silent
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
        UdpResponder responder(
            [&c](const std::string& q) {
                const std::string r = c.make(q);
                return r.empty() ? Replies{} : Replies{r};
            },
            c.foreignPort);
        const auto started = std::chrono::steady_clock::now();
        const TimeQueryResult r = QueryTimeServerChecked({responder.Host(), kShortWaitMs});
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
    UdpResponder responder([](const std::string& q) {
        std::string bad = GoodReply(q);
        bad[31] ^= 1;
        return Replies{bad, GoodReply(q)};
    });
    const TimeQueryResult r = QueryTimeServerChecked({responder.Host(), 3000});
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
    UdpResponder silent([](const std::string&) { return Replies{}; });
    std::atomic<int> queries{0};
    ServiceClock clock(
        [&] {
            ++queries;
            return QueryTimeServerChecked({silent.Host(), kShortWaitMs}).seconds;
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
