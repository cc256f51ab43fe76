// The usage statistics end to end: every trigger's events through the request queue to the
// demo receivers (each logged ok), the request's headers, body and tag, receivers that refuse
// or stay silent, the bounded flush at exit, the STATISTICS switch, and a debug log that
// never shows the identity or a title.
#include "CUsageStatistics.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "DemoStatistics.h"
#include "DemoTestService.h"
#include "MainWindowMessages.h"
#include "RawHttpServer.h"
#include "ScratchFolder.h"

namespace zavo {
namespace {

using namespace std::chrono_literals;
using test::RawHttpServer;
using test::RawReply;

// The host window as the queue sees it: alive until Close(), every notice's tag recorded and
// its block freed as a window would.
class HostWindow : public WindowNotifier {
public:
    static constexpr WindowHandle kHandle = 31;
    bool IsWindow(WindowHandle w) const override {
        std::lock_guard<std::mutex> lock(lock_);
        return open_ && w == kHandle;
    }
    bool PostMessage(WindowHandle w, unsigned message, WParam block, LParam) override {
        std::lock_guard<std::mutex> lock(lock_);
        if (!open_ || w != kHandle)
            return false;
        if (message == UM_REQUEST_DONE)
            tags_.emplace_back(reinterpret_cast<const char*>(block));
        FreeRequestTag(block);
        return true;
    }
    void Close() {
        std::lock_guard<std::mutex> lock(lock_);
        open_ = false;
    }
    std::vector<std::string> Tags() const {
        std::lock_guard<std::mutex> lock(lock_);
        return tags_;
    }

private:
    mutable std::mutex lock_;
    bool open_ = true;
    std::vector<std::string> tags_;
};

class UsageStatisticsTest : public ::testing::Test {
protected:
    UsageStatisticsTest() : queue_(2, &host_) { queue_.StartWorkers(); }

    // Options aimed at the demo receivers, with an identity of this test's own so that its
    // lines can be told from the other tests' in the shared log.
    UsageStatisticsOptions Options(const std::string& tag) {
        return test::DemoStatisticsOptions(tag, dir_.Path() + "/", &queue_);
    }

    HostWindow host_;
    RequestQueue queue_;
    test::ScratchFolder dir_;
};

TEST_F(UsageStatisticsTest, EveryTriggerReachesItsReceiverAndIsLoggedOk) {
    CUsageStatistics stats(Options("all"));
    stats.SetHost(HostWindow::kHandle);
    stats.SendStartEvents();
    stats.SendAccess();
    stats.SendLivePlay("cctv1", "\xd6\xd0\xd1\xeb\xd2\xbb");  // "中央一" in GBK
    stats.OnUsageEvent(61000, kUsagePlayTime);                // no video read yet: nothing
    stats.SetLastPlay("Series", "202", "剧名 第12集", "12");
    stats.SetLastPlay("live", "9", "ignored", "1");  // an unknown category keeps the video
    stats.OnUsageEvent(61000, kUsagePlayTime);
    stats.OnUsageEvent(999, kUsagePlayTime);
    for (LParam entry = 1; entry <= 7; ++entry) stats.OnUsageEvent(0, entry);
    for (LParam entry : {8, -1, 1000}) stats.OnUsageEvent(0, entry);  // ignored
    stats.SendCloseEvents();
    stats.FlushForExit(20000);
    host_.Close();  // the window goes at once after the flush

    const std::multiset<std::string> expected = test::WholeSessionLines("all");
    std::vector<std::string> lines = test::DemoEventLogLinesWith("UID-all");
    EXPECT_EQ(std::multiset<std::string>(lines.begin(), lines.end()), expected);
    // The access and close strings carry no identity: find them among this test's tags.
    const std::string folder = dir_.Path() + "/";
    std::multiset<std::string> tags;
    for (const std::string& t : host_.Tags()) tags.insert(t);
    EXPECT_EQ(tags.count("Ways=POST&SaveFile=" + folder + "StatusDataLog"), 3u);
    EXPECT_EQ(tags.count("Ways=POST&SaveFile=" + folder + "ALiStatusDataLog"), 11u);
    EXPECT_EQ(tags.size(), 14u);
    EXPECT_EQ(stats.LastPlayContentId(), "202");
}

// The wire form of both requests, the tag of the notice and the answer file.
TEST_F(UsageStatisticsTest, RequestsCarryTheirHeadersBodiesAndTags) {
    RawHttpServer server([](const test::RawRequest&) {
        RawReply reply;
        reply.body = "ok";
        return reply;
    });
    UsageStatisticsOptions o = Options("wire");
    o.eventsHost = server.Host();
    o.analyticsHost = server.Host();
    CUsageStatistics stats(o);
    stats.SetHost(HostWindow::kHandle);
    stats.SendEvent("a=1");
    stats.SendAnalytics("b=2");
    ASSERT_TRUE(queue_.WaitIdle(20000));
    ASSERT_EQ(server.RequestCount(), 2u);
    for (const test::RawRequest& r : server.Requests()) {
        EXPECT_EQ(r.method, "POST");
        if (r.target == "/events") {
            EXPECT_EQ(r.Header("Content-Type"), "application/x-www-form-urlencoded;charset=utf-8");
            EXPECT_EQ(r.body, "a=1");
        } else {
            EXPECT_EQ(r.target, "/man/api?ak=" + o.appKey +
                                    "&s=" + AnalyticsSignature(o.appKey, o.secret, "b=2"));
            EXPECT_EQ(r.Header("Content-Type"), "multipart/form-data; boundary=" + o.appKey);
            EXPECT_EQ(r.body, AnalyticsBody(o.appKey, "b=2"));
        }
    }
    EXPECT_EQ(test::ReadFile(dir_.File("StatusDataLog")), "ok");
    EXPECT_EQ(test::ReadFile(dir_.File("ALiStatusDataLog")), "ok");
    EXPECT_EQ(host_.Tags().size(), 2u);
}

// A refusing receiver gets each event once: nothing is kept for a retry.
TEST_F(UsageStatisticsTest, RefusedEventsAreNotRetried) {
    RawReply refuse;
    refuse.status = 500;
    refuse.reason = "Internal Server Error";
    RawHttpServer server(test::Always(refuse));
    UsageStatisticsOptions o = Options("refused");
    o.eventsHost = server.Host();
    o.analyticsHost = test::ClosedHost();
    CUsageStatistics stats(o);
    stats.SetHost(HostWindow::kHandle);
    stats.SendStartEvents();
    stats.SendCloseEvents();
    ASSERT_TRUE(queue_.WaitIdle(20000));
    EXPECT_FALSE(server.WaitForRequests(3, 300ms));
    EXPECT_EQ(server.RequestCount(), 2u);
    // The refused connections to the gateway left no answer file and posted no notice.
    EXPECT_FALSE(test::FileExists(dir_.File("ALiStatusDataLog")));
    for (const std::string& tag : host_.Tags())
        EXPECT_EQ(tag.find("ALiStatusDataLog"), std::string::npos) << tag;
}

// Receivers that never answer: the window keeps working (pushing never waits) and the flush
// gives up at its bound with the events still waiting.
TEST_F(UsageStatisticsTest, SilentReceiversNeitherBlockTheWindowNorHoldTheExit) {
    RawReply silent;
    silent.behaviour = test::Behaviour::NeverAnswer;
    RawHttpServer server(test::Always(silent));
    UsageStatisticsOptions o = Options("silent");
    o.eventsHost = server.Host();
    o.analyticsHost = server.Host();
    CUsageStatistics stats(o);
    stats.SetHost(HostWindow::kHandle);
    for (int i = 0; i < 100; ++i) {
        stats.SendAccess();
        stats.OnUsageEvent(0, kUsageClickSearch);
    }
    EXPECT_GE(queue_.Pending(), 190u);  // two workers hold one request each
    const auto start = std::chrono::steady_clock::now();
    stats.FlushForExit(300);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, 300ms);
    EXPECT_LT(waited, 5s);  // the bound, with room for a loaded machine
    EXPECT_GT(queue_.Pending(), 0u);
    queue_.StopWorkers();  // cuts the held requests
    server.Stop();
}

TEST_F(UsageStatisticsTest, StatisticsSwitchedOffSendNothing) {
    RawHttpServer server(test::Always(RawReply()));
    UsageStatisticsOptions o = Options("off");
    o.eventsHost = server.Host();
    o.analyticsHost = server.Host();
    o.enabled = false;
    CUsageStatistics stats(o);
    stats.SetHost(HostWindow::kHandle);
    stats.SendStartEvents();
    stats.SendAccess();
    stats.SendLivePlay("c", "t");
    stats.SetLastPlay("movie", "1", "m", "1");
    stats.OnUsageEvent(61000, kUsagePlayTime);
    stats.OnUsageEvent(0, kUsageClickLive);
    stats.SendCloseEvents();
    EXPECT_EQ(queue_.Pending(), 0u);
    EXPECT_TRUE(queue_.WaitIdle(20000));
    EXPECT_EQ(server.RequestCount(), 0u);
}

// The program runs with ZAVO_DEBUG=1: the log names each event's kind and size, never the
// user's id, address, session or what was played.
TEST_F(UsageStatisticsTest, DebugLogShowsNoIdentityAndNoTitle) {
    RawHttpServer server(test::Always(RawReply()));
    UsageStatisticsOptions o = Options("log");
    o.eventsHost = server.Host();
    o.analyticsHost = server.Host();
    o.identity = {"SID-SECRET-1", "linux", "AA-BB-CC-DD-EE-FF", "10.77.66.55"};
    testing::internal::CaptureStderr();
    {
        CUsageStatistics stats(o);
        stats.SetHost(HostWindow::kHandle);
        stats.SendStartEvents();
        stats.SendLivePlay("c", "TitleOfTheChannel");
        stats.SetLastPlay("movie", "1", "TitleOfTheMovie", "1");
        stats.OnUsageEvent(5000, kUsagePlayTime);
        stats.SendCloseEvents();
        stats.FlushForExit(20000);
    }
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("statistics: analytics event"), std::string::npos) << log;
    for (const char* secret :
         {"AA-BB-CC-DD-EE-FF", "10.77.66.55", "SID-SECRET-1", "TitleOfThe", "userId"}) {
        EXPECT_EQ(log.find(secret), std::string::npos) << secret << "\n" << log;
    }
    EXPECT_EQ(server.RequestCount(), 6u);
}

}  // namespace
}  // namespace zavo
