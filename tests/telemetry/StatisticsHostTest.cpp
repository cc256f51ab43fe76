// The usage statistics inside a main window: a stand-in host that routes UM_USAGE_EVENT,
// UM_COUNTER_CALL and UM_REQUEST_DONE to CUsageStatistics and holds a real counter page
// (our ActiveCount.html in CExplorer_count). Every trigger against the demo receivers, the
// counter page's calls in order, the close events sent although the window goes at once,
// receivers that never answer, the STATISTICS switch of Conf.ini and the debug log.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "CExplorer_count.h"
#include "CUsageStatistics.h"
#include "CWebPage.h"
#include "DemoStatistics.h"
#include "DemoTestService.h"
#include "Folders.h"
#include "LayerWindowNotifier.h"
#include "MainWindowMessages.h"
#include "ProgramEnvironment.h"
#include "RawHttpServer.h"
#include "ScratchFolder.h"
#include "WebTestUtil.h"
#include "Window.h"

namespace zavo {
namespace {

using namespace std::chrono_literals;
using test::DemoEventLogLineCount;
using test::DemoEventLogLinesWith;
using test::RawHttpServer;
using test::RawReply;
using test::WaitUntil;

constexpr unsigned kUmPing = WM_USER + 500;  // the test's own input to the host

// The main window as far as the statistics see it.
class StandInHost : public Window {
public:
    explicit StandInHost(CUsageStatistics& stats) : Window(nullptr, Kind::TopLevel) {
        MoveWindow(0, 0, 320, 200);
        counter_ = new CExplorer_count(this);
        counter_->MoveWindow(0, 0, 0, 0);
        On(UM_USAGE_EVENT, [&stats](WParam w, LParam l) { stats.OnUsageEvent(w, l); });
        On(UM_COUNTER_CALL, [&stats](WParam w, LParam l) -> LResult {
            return stats.OnCounterCall(PointerFrom<const char>(w), l) ? 1 : 0;
        });
        On(UM_REQUEST_DONE, [this](WParam block, LParam) {
            if (block == 0)
                return;
            ++notices;
            FreeRequestTag(block);
        });
        On(kUmPing, [this] { ++pings; });
        ShowWindow(true);
    }
    CExplorer_count* Counter() const { return counter_; }

    // Loads the counter page beside the program.
    bool LoadCounterPage() {
        bool loaded = false;
        QObject::connect(counter_->View(), &WebView::loadFinished, [&](bool ok) { loaded = ok; });
        return counter_->Navigate(ModuleFolderPath() + "/ActiveCount.html") &&
               WaitUntil([&] { return loaded; });
    }
    // The page's record of the calls it was given, "name:text" per line.
    QString CounterLog() const {
        CWebPage page;
        QString log;
        bool done = false;
        if (!page.SetDocument(counter_->View()))
            return "no document";
        page.CallJScript("CounterLog", {}, [&](bool ok, const QVariant& r) {
            log = ok ? r.toString() : QString("failed");
            done = true;
        });
        WaitUntil([&] { return done; });
        return log;
    }

    int notices = 0;
    int pings = 0;

private:
    CExplorer_count* counter_;
};

class StatisticsHostTest : public ::testing::Test {
protected:
    StatisticsHostTest() : queue_(2, &DefaultWindowNotifier()) { queue_.StartWorkers(); }

    UsageStatisticsOptions DemoOptions(const std::string& tag) {
        return test::DemoStatisticsOptions(tag, dir_.Path() + "/", &queue_);
    }

    RequestQueue queue_;
    test::ScratchFolder dir_;
};

TEST_F(StatisticsHostTest, EverySessionEventIsLoggedOkAndTheCounterPageSeesItsCallsInOrder) {
    CUsageStatistics stats(DemoOptions("host"));
    auto host = std::make_unique<StandInHost>(stats);
    ASSERT_TRUE(host->LoadCounterPage());
    stats.SetHost(host->Handle());
    stats.SetCounterPage(host->Counter());
    const std::size_t accessBefore = DemoEventLogLineCount("events\tok\t<accessType>=<access>");
    const std::size_t closeBefore = DemoEventLogLineCount("events\tok\t<accessType>=<close>");

    stats.SendStartEvents();
    stats.SendAccess();
    stats.SendLivePlay("cctv1", "\xd6\xd0\xd1\xeb\xd2\xbb");   // "中央一" in GBK
    host->SendMessage(UM_USAGE_EVENT, 61000, kUsagePlayTime);  // no video read yet: nothing
    stats.PlayRequested("202");
    stats.SetLastPlay("Series", "202", "剧名 第12集", "12");
    host->SendMessage(UM_USAGE_EVENT, 61000, kUsagePlayTime);
    host->SendMessage(UM_USAGE_EVENT, 999, kUsagePlayTime);  // under a second: nothing
    for (LParam entry = 1; entry <= 7; ++entry) host->SendMessage(UM_USAGE_EVENT, 0, entry);
    for (LParam entry : {8, -1}) host->SendMessage(UM_USAGE_EVENT, 0, entry);  // ignored

    // The player's activation sends OnlinePlay0 without a text; lParam 2, 8 and -1 name no
    // function.
    const std::string info = "\xd6\xd0\xd1\xeb|202|http://v/1.mp4";  // "中央|202|..." GBK
    EXPECT_EQ(host->SendMessage(UM_COUNTER_CALL, 0, kCounterOnlinePlay0), 1);
    EXPECT_EQ(host->SendMessage(UM_COUNTER_CALL, PointerWParam(info.c_str()), kCounterOnlinePlay1),
              1);
    for (LParam which : {2, 8, -1})
        EXPECT_EQ(host->SendMessage(UM_COUNTER_CALL, PointerWParam("x"), which), 0) << which;
    host->SendMessage(UM_COUNTER_CALL, PointerWParam("line 3"), kCounterLineMonitor);
    host->SendMessage(UM_COUNTER_CALL, PointerWParam("202|http://v/1.mp4|61000"), kCounterPlayTime);
    // Everything so far is answered; the close events then have the flush's bound alone.
    ASSERT_TRUE(queue_.WaitIdle(20000));

    const std::string startHour = stats.StartHour();
    stats.SendCloseEvents();
    stats.FlushForExit(2000);
    EXPECT_TRUE(queue_.WaitIdle(0)) << "the flush returned with the close events unsent";
    const QString log = host->CounterLog();
    host.reset();        // the window goes at once
    stats.SendAccess();  // a late trigger: its job is dropped, the window is gone
    ASSERT_TRUE(queue_.WaitIdle(20000));

    const QString hour = QString::fromStdString(stats.StartHour());
    EXPECT_EQ(log,
              "OnlinePlay0:\nOnlinePlay1:中央|202|http://v/1.mp4\nLineMonitor:line 3\n"
              "PlayTime:202|http://v/1.mp4|61000\nOnline:" +
                  QString::fromStdString(startHour) + "\nOffline:" + hour);

    const std::multiset<std::string> expected = test::WholeSessionLines("host");
    const std::vector<std::string> lines = DemoEventLogLinesWith("UID-host");
    EXPECT_EQ(std::multiset<std::string>(lines.begin(), lines.end()), expected);
    // The access and close strings carry no identity: counted against the log before.
    EXPECT_EQ(DemoEventLogLineCount("events\tok\t<accessType>=<access>"), accessBefore + 1);
    EXPECT_EQ(DemoEventLogLineCount("events\tok\t<accessType>=<close>"), closeBefore + 1);
}

// A late video-information answer of an earlier play request never replaces the event of
// the content now playing.
TEST_F(StatisticsHostTest, LateLastPlayAnswersAreIgnored) {
    CUsageStatistics stats(DemoOptions("late"));
    stats.SetLastPlay("movie", "100", "first", "1");  // before any request: taken
    EXPECT_EQ(stats.LastPlayContentId(), "100");
    stats.PlayRequested("101");
    stats.PlayRequested("202");
    stats.SetLastPlay("movie", "101", "superseded", "1");
    EXPECT_EQ(stats.LastPlayContentId(), "100");
    stats.SetLastPlay("itv", "202", "current", "1");
    EXPECT_EQ(stats.LastPlayContentId(), "202");
    stats.SetLastPlay("movie", "101", "later still", "1");
    EXPECT_EQ(stats.LastPlayContentId(), "202");
    EXPECT_NE(stats.LastPlayEvent().find("content_name=\"current\"&type=itv"), std::string::npos)
        << stats.LastPlayEvent();
    // A live channel's request (unknown category) keeps the video's event for play times.
    stats.PlayRequested("cctv1");
    stats.SetLastPlay("", "cctv1", "live", "1");
    EXPECT_EQ(stats.LastPlayContentId(), "202");
}

// Receivers that never answer: pushing 200 events never waits, the window keeps answering
// its input, and the close ends at the flush's bound.
TEST_F(StatisticsHostTest, SilentReceiversLeaveTheHostAnsweringAndTheCloseBounded) {
    RawReply silent;
    silent.behaviour = test::Behaviour::NeverAnswer;
    RawHttpServer server(test::Always(silent));
    UsageStatisticsOptions o = DemoOptions("silent");
    o.eventsHost = server.Host();
    o.analyticsHost = server.Host();
    CUsageStatistics stats(o);
    auto host = std::make_unique<StandInHost>(stats);
    ASSERT_TRUE(host->LoadCounterPage());
    stats.SetHost(host->Handle());
    stats.SetCounterPage(host->Counter());
    for (int i = 0; i < 100; ++i) {
        stats.SendAccess();
        host->SendMessage(UM_USAGE_EVENT, 0, kUsageClickSearch);
    }
    EXPECT_GE(queue_.Pending(), 190u);  // two workers hold one request each
    for (int i = 0; i < 3; ++i) host->PostMessage(kUmPing);
    EXPECT_TRUE(WaitUntil([&] { return host->pings == 3; }));
    host->SendMessage(UM_COUNTER_CALL, PointerWParam("still here"), kCounterLineMonitor);
    EXPECT_TRUE(host->CounterLog().endsWith("LineMonitor:still here"));

    const auto start = std::chrono::steady_clock::now();
    stats.SendCloseEvents();
    stats.FlushForExit(2000);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, 2s);   // nothing was answered: the flush waited its whole bound
    EXPECT_LT(waited, 20s);  // and then gave up (the room is for a loaded machine)
    EXPECT_GT(queue_.Pending(), 0u);
    EXPECT_EQ(host->notices, 0);
    host.reset();
    queue_.StopWorkers();  // cuts the held requests
    server.Stop();
}

// Without its page, or once the page is gone, the counter calls do nothing; a page that
// lacks a function keeps the error.
TEST_F(StatisticsHostTest, CounterCallsWithoutAPageOrFunctionFailQuietly) {
    CUsageStatistics stats(DemoOptions("nopage"));
    EXPECT_FALSE(stats.CallCounterPage("Online", " 9"));
    EXPECT_TRUE(stats.OnCounterCall("x", kCounterLineMonitor));  // a known function, no page

    auto host = std::make_unique<StandInHost>(stats);
    stats.SetCounterPage(host->Counter());
    EXPECT_FALSE(stats.CallCounterPage("Online", " 9"));  // no document loaded yet
    EXPECT_EQ(host->Counter()->LastError(), "JSCall Error:\nCannot GetScript");
    ASSERT_TRUE(host->LoadCounterPage());
    EXPECT_TRUE(stats.CallCounterPage("NoSuchFunction", "x"));
    EXPECT_TRUE(WaitUntil([&] { return !host->Counter()->LastError().contains("GetScript"); }));
    EXPECT_EQ(host->Counter()->LastError(), "JSCall Error:\nUnknown name.");

    host.reset();
    EXPECT_FALSE(stats.CallCounterPage("Online", " 9"));
    stats.SendCloseEvents();  // the close's counter calls find no page
    ASSERT_TRUE(queue_.WaitIdle(20000));
}

// Conf.ini "MAIN" "STATISTICS"=0: no request and no counter function at any trigger; the
// key missing or 1 sends.
TEST_F(StatisticsHostTest, StatisticsZeroInConfIniSendsAndCallsNothing) {
    const std::string conf = GetConfIniPath();
    struct Case {
        const char* contents;
        bool enabled;
    };
    for (const Case& c : {Case{"[MAIN]\nSTATISTICS=0\n", false}, Case{"[MAIN]\nPUSH=1\n", true},
                          Case{"[MAIN]\nSTATISTICS=1\n", true}}) {
        ASSERT_TRUE(test::WriteFile(QString::fromStdString(conf), c.contents));
        EXPECT_EQ(UsageStatisticsFromSettings().enabled, c.enabled) << c.contents;
    }

    ASSERT_TRUE(test::WriteFile(QString::fromStdString(conf), "[MAIN]\nSTATISTICS=0\n"));
    RawHttpServer server(test::Always(RawReply()));
    UsageStatisticsOptions o = UsageStatisticsFromSettings();
    o.eventsHost = server.Host();
    o.analyticsHost = server.Host();
    o.cacheFolder = dir_.Path() + "/";
    o.queue = &queue_;
    CUsageStatistics stats(o);
    auto host = std::make_unique<StandInHost>(stats);
    ASSERT_TRUE(host->LoadCounterPage());
    stats.SetHost(host->Handle());
    stats.SetCounterPage(host->Counter());
    stats.SendStartEvents();
    stats.SendAccess();
    stats.SendLivePlay("c", "t");
    stats.SetLastPlay("movie", "1", "m", "1");
    host->SendMessage(UM_USAGE_EVENT, 61000, kUsagePlayTime);
    host->SendMessage(UM_USAGE_EVENT, 0, kUsageClickLive);
    host->SendMessage(UM_COUNTER_CALL, PointerWParam("x"), kCounterOnlinePlay1);
    stats.SendCloseEvents();
    EXPECT_EQ(queue_.Pending(), 0u);
    EXPECT_TRUE(queue_.WaitIdle(20000));
    EXPECT_EQ(server.RequestCount(), 0u);
    EXPECT_EQ(host->CounterLog(), "");
}

// ZAVO_DEBUG=1 (set for this program): the log names the events and the counter functions,
// never the user's id, address, session or what was played.
TEST_F(StatisticsHostTest, DebugLogHoldsNoIdentityNorTitle) {
    RawHttpServer server(test::Always(RawReply()));
    UsageStatisticsOptions o = DemoOptions("log");
    o.eventsHost = server.Host();
    o.analyticsHost = server.Host();
    o.identity = {"SID-SECRET-2", "linux", "AA-BB-CC-DD-EE-01", "10.77.66.44"};
    CUsageStatistics stats(o);
    auto host = std::make_unique<StandInHost>(stats);
    ASSERT_TRUE(host->LoadCounterPage());
    stats.SetHost(host->Handle());
    stats.SetCounterPage(host->Counter());
    testing::internal::CaptureStderr();
    stats.SendStartEvents();
    stats.SendLivePlay("c", "TitleOfTheChannel");
    stats.SetLastPlay("movie", "1", "TitleOfTheMovie", "1");
    host->SendMessage(UM_USAGE_EVENT, 5000, kUsagePlayTime);
    host->SendMessage(UM_COUNTER_CALL, PointerWParam("TitleOfTheInfo|1|u"), kCounterOnlinePlay1);
    stats.SendCloseEvents();
    stats.FlushForExit(20000);
    const QString counted = host->CounterLog();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(counted.contains("OnlinePlay1:TitleOfTheInfo")) << counted.toStdString();
    EXPECT_NE(log.find("statistics: counter OnlinePlay1"), std::string::npos) << log;
    for (const char* secret :
         {"AA-BB-CC-DD-EE-01", "10.77.66.44", "SID-SECRET-2", "TitleOfThe", "userId"}) {
        EXPECT_EQ(log.find(secret), std::string::npos) << secret << "\n" << log;
    }
    EXPECT_EQ(server.RequestCount(), 6u);
}

}  // namespace
}  // namespace zavo
