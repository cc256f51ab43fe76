// The program's usage statistics in the main window with its real counter page: a counter
// call from a child and the close request reach our ActiveCount.html once each, in order,
// through the statistics alone.
#include <gtest/gtest.h>
#include <QTimer>
#include <memory>
#include <string>

#include "CExplorer_count.h"
#include "CPlaceholderChild.h"
#include "CUsageStatistics.h"
#include "CWebPage.h"
#include "CZavoDlg.h"
#include "MainWindowMessages.h"
#include "ProgramChildren.h"
#include "RecordingStatistics.h"
#include "WindowTestKit.h"

namespace zavo {
namespace {

constexpr int kWaitMs = 30000;  // page loads on a loaded machine

// The counter page's record of its calls, "name:text" per line; "failed" without one.
QString CounterLog(CExplorer_count* counter) {
    CWebPage page;
    if (!page.SetDocument(counter->View()))
        return QStringLiteral("failed");
    QString log = QStringLiteral("failed");
    bool done = false;
    page.CallJScript("CounterLog", {}, [&](bool ok, const QVariant& r) {
        if (ok)
            log = r.toString();
        done = true;
    });
    testkit::WaitUntil([&done] { return done; }, kWaitMs);
    return log;
}

TEST(CounterPageEndToEndTest, CounterCallsAndTheCloseRequestReachThePageOnceInOrder) {
    CUsageStatistics stats(UsageStatisticsFromSettings());
    RecordingStatistics popups;
    ShellOptions options;
    // The program's children with a recording stand-in in the player's place.
    options.makeChildren = [](Window* parent) {
        ShellPorts ports = MakeProgramChildren(parent);
        delete ports.player->PlayerWindow();
        ports.player = new CPlaceholderChild(parent, kIdPlayer);
        return ports;
    };
    options.statistics = &stats;
    options.popups = &popups;
    options.trayIcon = false;
    options.windowManagerStates = false;
    options.workArea = [] { return QRect(0, 0, 1920, 1040); };
    options.screenArea = [] { return QRect(0, 0, 1920, 1080); };
    auto dlg = std::make_unique<CZavoDlg>(std::move(options));
    CExplorer_count* counter = CounterPageOf(dlg->Ports());
    ASSERT_NE(counter, nullptr);
    stats.SetHost(dlg->Handle());
    stats.SetCounterPage(counter);
    bool loaded = false;
    QObject::connect(counter->View(), &WebView::loadFinished, [&loaded](bool ok) { loaded = ok; });
    dlg->OnInitDialog();
    dlg->show();
    // The counter page gets its address after the recommend page (with the info page) and
    // loads only at its first call.
    PagePort* info = dlg->Ports().infoPage;
    ASSERT_TRUE(testkit::WaitUntil([info] { return info->Loaded() || info->LoadFailed(); }, kWaitMs));
    testkit::ProcessEvents(200);
    EXPECT_FALSE(counter->PageRequested());
    EXPECT_FALSE(loaded);

    // The first call is made before the page is there: it waits for it, as do the close
    // request's calls.
    EXPECT_EQ(dlg->SendMessage(UM_COUNTER_CALL, PointerWParam("line 3"), kCounterLineMonitor), 1);
    EXPECT_TRUE(counter->PageRequested());
    EXPECT_EQ(dlg->SendMessage(UM_COUNTER_CALL, PointerWParam("x"), 2), 0);
    const std::string startHour = stats.StartHour();
    // The window system's close request, during the modal run as in the program.
    QTimer::singleShot(0, dlg.get(), [&dlg] { dlg->close(); });
    QTimer::singleShot(kWaitMs, dlg.get(), [&dlg] { dlg->EndDialog(-99); });
    EXPECT_EQ(dlg->DoModal(), IDCANCEL);
    ASSERT_TRUE(testkit::WaitUntil([&] { return loaded && counter->WaitingCalls() == 0; }, kWaitMs));
    const QString expected =
        QStringLiteral("LineMonitor:line 3\nOnline:%1\nOffline:%2")
            .arg(QString::fromStdString(startHour), QString::fromStdString(stats.StartHour()));
    EXPECT_EQ(CounterLog(counter), expected);
    dlg->Shutdown();
    dlg.reset();
}

}  // namespace
}  // namespace zavo
