// The main window driven offscreen with stand-ins for its children: routing of play
// requests and page navigations, the counter calls, tabs, modes and panels, and pixels.
#include "CZavoDlg.h"

#include <gtest/gtest.h>

#include "BoundedCopy.h"
#include "CPictureButton.h"
#include "CPlaceholderChild.h"
#include "MainWindowMessages.h"
#include "RecordingStatistics.h"
#include "ScratchFolder.h"
#include "ShellOpen.h"
#include "ServiceSettings.h"
#include "WindowTestKit.h"

namespace zavo {
namespace {

// The two areas differ in height on purpose of the checks below: a result 1040 high came from the
// work area, one 1080 high from the whole screen.
const QRect kWork(0, 0, 1920, 1040);
const QRect kScreen(0, 0, 1920, 1080);

CPlaceholderChild* Stand(auto* port) {
    return dynamic_cast<CPlaceholderChild*>(port);
}

class MainWindowTest : public ::testing::Test {
protected:
    // One recorder serves as both statistics and popups, so their events share a single list. The
    // order matters: OnInitDialog sends the first navigations, show makes the visibility checks
    // meaningful, and ProcessEvents lets queued work finish before the test body looks.
    void SetUp() override {
        ShellOptions options;
        options.statistics = &stats_;
        options.popups = &stats_;
        options.workArea = [] { return kWork; };
        options.screenArea = [] { return kScreen; };
        options.windowManagerStates = false;
        dlg_ = std::make_unique<CZavoDlg>(std::move(options));
        dlg_->OnInitDialog();
        dlg_->show();
        testkit::ProcessEvents();
    }

    CPlaceholderChild* Player() const { return Stand(dlg_->Ports().player); }
    CPlaceholderChild* Info() const { return Stand(dlg_->Ports().infoPage); }
    CPlaceholderChild* Counter() const { return Stand(dlg_->Ports().counter); }
    CPlaceholderChild* Panel() const { return Stand(dlg_->Ports().libraryPanel); }
    CPlaceholderChild* Guide() const { return Stand(dlg_->Ports().liveGuide); }
    QString Portal(const QString& path) const {
        return "Navigate http://" + QString::fromStdString(Settings().portalHost) + path;
    }

    // The window holds a pointer to this recorder. Members are destroyed in reverse order, so
    // declaring stats_ first keeps it alive until dlg_ is gone.
    RecordingStatistics stats_;
    std::unique_ptr<CZavoDlg> dlg_;
};

TEST_F(MainWindowTest, InitialisationNavigatesThePagesAndCentresTheWindow) {
    EXPECT_EQ(dlg_->GetWindowText(), "ZavoTV");
    // Across, (1920 - 1200) / 2 = 360. Down, 255 is (1080 - 570) / 2, so the window is centred on
    // the whole screen; the work area would give 235.
    EXPECT_EQ(dlg_->GetWindowRect(), QRect(360, 255, 1200, 570));
    EXPECT_EQ(dlg_->minimumSize(), QSize(1200, 570));
    EXPECT_EQ(Stand(dlg_->Ports().recommendPage)->Calls().value(0), Portal("/client"));
    // The recommend page is in at once here, so the pages waiting for it follow at once.
    EXPECT_EQ(Info()->Last("Navigate"), Portal("/client/Play/show/id/5394392"));
    EXPECT_TRUE(Counter()->Last("Navigate").endsWith("/ActiveCount.html"));
    EXPECT_EQ(Panel()->Count("StartDeferredLoads"), 1);
    EXPECT_EQ(stats_.Events().value(0), "start");
    EXPECT_EQ(stats_.Count("schedule"), 1);
    // The window starts on tab 0, so the mini button and the player are hidden. The guide already
    // has its place, 1200 - 302 by 570 - 35, although another tab is showing.
    EXPECT_FALSE(dlg_->Button(kIdButtonMini)->isVisible());
    EXPECT_TRUE(Stand(dlg_->Ports().recommendPage)->isVisible());
    EXPECT_FALSE(Player()->isVisible());
    EXPECT_EQ(Guide()->geometry(), QRect(300, 33, 898, 535));
}

// The count of 0 before the first visit shows that nothing is loaded ahead of time. Coming back
// must not navigate again, which would throw away the place the user had reached in the page.
TEST_F(MainWindowTest, TheLibraryPageLoadsWhenTabThreeFirstShowsIt) {
    CPlaceholderChild* library = Stand(dlg_->Ports().libraryPage);
    EXPECT_EQ(library->Count("Navigate"), 0);
    dlg_->SelectTab(3);
    EXPECT_EQ(library->Calls().value(0), Portal("/client/list"));
    dlg_->SelectTab(0);
    dlg_->SelectTab(3);
    EXPECT_EQ(library->Count("Navigate"), 1);
}

// The counter page, the default info page and the panel's strip wait for the recommend page.
class StartupPagesTest : public ::testing::Test {
protected:
    // The recommend page is marked as loading while the children are made, so the window finds it
    // busy from its first look. No events are processed here, which lets a test see the state
    // before any timer has run. A second call builds the new window before the assignment destroys
    // the old one.
    void Open() {
        ShellOptions options;
        options.makeChildren = [](Window* parent) {
            ShellPorts ports = MakePlaceholderChildren(parent);
            Stand(ports.recommendPage)->SetLoading(true);
            return ports;
        };
        options.statistics = &stats_;
        options.popups = &stats_;
        options.workArea = [] { return kWork; };
        options.screenArea = [] { return kScreen; };
        options.windowManagerStates = false;
        options.trayIcon = false;
        dlg_ = std::make_unique<CZavoDlg>(std::move(options));
        dlg_->OnInitDialog();
        dlg_->show();
    }
    CPlaceholderChild* Info() const { return Stand(dlg_->Ports().infoPage); }
    CPlaceholderChild* Counter() const { return Stand(dlg_->Ports().counter); }
    CPlaceholderChild* Panel() const { return Stand(dlg_->Ports().libraryPanel); }
    // True only while none of the three has been asked for anything. A wait for !Waiting() thus
    // ends at the first release, and the checks right after it also require the other children to
    // have been released in the same step.
    bool Waiting() const {
        return Info()->Count("Navigate") == 0 && Counter()->Count("Navigate") == 0 &&
               Panel()->Count("StartDeferredLoads") == 0;
    }

    RecordingStatistics stats_;
    std::unique_ptr<CZavoDlg> dlg_;
};

TEST_F(StartupPagesTest, TheyFollowTheRecommendPageOrItsFailure) {
    // A failed load has to release the waiting pages just as a good one does, or a portal that is
    // down would hold them back until the time limit. Each round opens a new window, so the counts
    // start from 0 again.
    for (bool fails : {false, true}) {
        Open();
        EXPECT_TRUE(Waiting());
        testkit::ProcessEvents(120);
        EXPECT_TRUE(Waiting());  // still loading, well before the latest start
        CPlaceholderChild* first = Stand(dlg_->Ports().recommendPage);
        first->SetLoading(false);
        first->SetLoadFailed(fails);
        ASSERT_TRUE(testkit::WaitUntil([this] { return !Waiting(); }, 5000)) << fails;
        EXPECT_EQ(Info()->Count("Navigate"), 1);
        EXPECT_TRUE(Counter()->Last("Navigate").endsWith("/ActiveCount.html"));
        EXPECT_EQ(Panel()->Count("StartDeferredLoads"), 1);
    }
}

TEST_F(StartupPagesTest, TheyStartAnywayWhenTheRecommendPageTakesLong) {
    Open();
    ASSERT_TRUE(testkit::WaitUntil([this] { return !Waiting(); }, 10000));
    EXPECT_EQ(Info()->Count("Navigate"), 1);
    EXPECT_EQ(Panel()->Count("StartDeferredLoads"), 1);
}

TEST_F(StartupPagesTest, AnInfoPageAskedForMeanwhileReplacesTheDefault) {
    Open();
    // The request releases everything before SendMessage returns, as no events are processed
    // before the checks. Comparing the full list of navigations shows that the default page was
    // not loaded first and then replaced.
    SendMessage(dlg_->Handle(), UM_SHOW_INFO_PAGE, 77, kInfoPageVideo);
    EXPECT_EQ(Info()->Calls().filter("Navigate"),
              QStringList{"Navigate http://" + QString::fromStdString(Settings().portalHost) +
                          "/client/Play/show/id/77"});
    // The counter page and the strip were released with it; nothing more comes later.
    EXPECT_TRUE(Counter()->Last("Navigate").endsWith("/ActiveCount.html"));
    testkit::ProcessEvents(200);
    EXPECT_EQ(Info()->Count("Navigate"), 1);
    EXPECT_EQ(Panel()->Count("StartDeferredLoads"), 1);
}

TEST_F(StartupPagesTest, ACounterCallMeanwhileLoadsTheCounterPageAndReachesTheStatistics) {
    Open();
    // Drops the events of the start, so that the comparison below can demand exactly one entry.
    stats_.Clear();
    EXPECT_EQ(SendMessage(dlg_->Handle(), UM_COUNTER_CALL, PointerWParam("x"), kCounterLineMonitor),
              1);
    EXPECT_TRUE(Counter()->Last("Navigate").endsWith("/ActiveCount.html"));
    EXPECT_EQ(stats_.Events(), QStringList{"counter 3 x"});
}

TEST_F(MainWindowTest, LivePlayCopiesTheRecordAndShowsTheLivePage) {
    SendMessage(dlg_->Handle(), UM_PLAY, 0, kPlayKindChannel);  // no record: ignored
    EXPECT_EQ(Player()->Count("Play"), 0);
    // Play starts from the live guide, so ending on tab 1 with the player visible must be the work
    // of the play request.
    dlg_->SelectTab(2);
    auto channel = std::make_unique<ChannelItem>();
    CopyText(channel->id, "1203");
    CopyText(channel->title, "CCTV");
    stats_.Clear();
    EXPECT_EQ(SendMessage(dlg_->Handle(), UM_PLAY, PointerWParam(channel.get()), kPlayKindChannel),
              1);
    channel.reset();  // the sender frees its record at once
    EXPECT_EQ(dlg_->CurrentTab(), 1);
    EXPECT_EQ(Player()->Last("Play"), "PlayChannel 1203");
    // The player is given the address of the window's own copy, not the sender's. That is what
    // makes it valid to free the record as soon as SendMessage returns; passing the sender's
    // pointer on would leave the player with freed memory.
    EXPECT_EQ(Player()->LastRecord(), &dlg_->PlayingChannel());
    EXPECT_STREQ(dlg_->PlayingChannel().id, "1203");
    EXPECT_EQ(Info()->Last("Navigate"), Portal("/client/live/show/id/1203"));
    EXPECT_EQ(dlg_->CurrentContentId(), "1203");
    EXPECT_EQ(dlg_->CurrentKind(), 0);
    EXPECT_TRUE(Player()->isVisible());
    EXPECT_FALSE(Guide()->isVisible());
    EXPECT_EQ(stats_.Count("live 1203"), 1);
    EXPECT_GE(stats_.Count("access"), 1);
    // The first count takes in a request for any content, the second names this one. Together they
    // say that there was one request and that it was for 1203.
    EXPECT_EQ(stats_.Count("requested "), 1);
    EXPECT_EQ(stats_.Count("requested 1203"), 1);
}

TEST_F(MainWindowTest, VideoPlayGoesToThePanelAndThePlayer) {
    PlayItem video{};
    CopyText(video.id, "777");
    CopyText(video.url, "http://media/a.mp4");
    SendMessage(dlg_->Handle(), UM_PLAY, PointerWParam(&video), kPlayKindVideo);
    // Overwrites the sender's record after the call. The window must still hold 777, which it can
    // only do with a copy of its own.
    CopyText(video.id, "changed");
    EXPECT_EQ(Panel()->Last("SetCurrentItem"), "SetCurrentItem 777");
    EXPECT_EQ(Player()->Last("Play"), "PlayVideo 777");
    EXPECT_EQ(Player()->LastRecord(), &dlg_->PlayingVideo());
    EXPECT_STREQ(dlg_->PlayingVideo().id, "777");
    EXPECT_EQ(dlg_->CurrentKind(), 1);
    // A kind outside 0 and 1 does nothing.
    EXPECT_EQ(SendMessage(dlg_->Handle(), UM_PLAY, PointerWParam(&video), 5), 0);
    EXPECT_EQ(Player()->Count("Play"), 1);
    // Each play request names its content to the statistics, in order, before the answers.
    CopyText(video.id, "778");
    // The same record is sent again with a new id, and the window's copy has to follow. The list
    // keeps both requests in the order they were made.
    SendMessage(dlg_->Handle(), UM_PLAY, PointerWParam(&video), kPlayKindVideo);
    EXPECT_EQ(stats_.Events().filter("requested "),
              (QStringList{"requested 777", "requested 778"}));
}

TEST_F(MainWindowTest, InfoPageAddresses) {
    // The id goes into the address for the video and live kinds, while the default kind ignores
    // it: 44 still leads to 5394392. An id of 0 is used like any other number and does not fall
    // back to the default.
    const struct {
        WParam id;
        LParam kind;
        const char* path;
    } cases[] = {{42, kInfoPageVideo, "/client/Play/show/id/42"},
                 {43, kInfoPageLive, "/client/live/show/id/43"},
                 {44, kInfoPageDefault, "/client/Play/show/id/5394392"},
                 {0, kInfoPageVideo, "/client/Play/show/id/0"}};
    for (const auto& c : cases) {
        EXPECT_EQ(SendMessage(dlg_->Handle(), UM_SHOW_INFO_PAGE, c.id, c.kind), 0);
        EXPECT_EQ(Info()->Last("Navigate"), Portal(c.path));
    }
    const int before = Info()->Count("Navigate");
    // Kind 3 is none of the known ones, so the count has to stay as it was and the page shown is
    // kept.
    SendMessage(dlg_->Handle(), UM_SHOW_INFO_PAGE, 45, 3);
    EXPECT_EQ(Info()->Count("Navigate"), before);
}

// UM_COUNTER_CALL goes to the statistics, which call the counter page: its text (or none)
// and lParam as sent, once each, and their answer as the result.
TEST_F(MainWindowTest, CounterCallsReachTheStatisticsWithTextAndSelector) {
    const std::string info = "TitleOfTheInfo|1|http://v/1.mp4";
    // The table holds only addresses, so info must outlive the loop. The window does not filter:
    // selectors 2, 8 and -1 are passed on and recorded too, and the 0 comes back as the
    // statistics' answer. A text of 0 arrives as a null pointer, not as an empty string.
    const struct {
        WParam text;
        LParam which;
        LResult result;
        const char* event;
    } cases[] = {{PointerWParam(info.c_str()), kCounterOnlinePlay1, 1,
                  "counter 1 TitleOfTheInfo|1|http://v/1.mp4"},
                 {0, kCounterOnlinePlay0, 1, "counter 0 (null)"},
                 {PointerWParam("line 3"), kCounterLineMonitor, 1, "counter 3 line 3"},
                 {PointerWParam("202|u|61000"), kCounterPlayTime, 1, "counter 4 202|u|61000"},
                 {PointerWParam("t"), 2, 0, "counter 2 t"},
                 {PointerWParam("t"), 8, 0, "counter 8 t"},
                 {PointerWParam("t"), -1, 0, "counter -1 t"}};
    for (const auto& c : cases) {
        stats_.Clear();
        EXPECT_EQ(SendMessage(dlg_->Handle(), UM_COUNTER_CALL, c.text, c.which), c.result)
            << c.event;
        EXPECT_EQ(stats_.Events(), QStringList{QString::fromLatin1(c.event)});
    }
}

TEST_F(MainWindowTest, TabPressSelectsOnceAndSendsOneAccess) {
    stats_.Clear();
    // Tabs are 85 wide from 110, so x = 280 is the first pixel of tab 2. The press at 290 hits the
    // tab already chosen and must not count a second access, and 455 lies past the last tab at
    // 449, so the selection stays.
    testkit::MousePress(dlg_.get(), QPoint(280, 12));
    testkit::MouseRelease(dlg_.get(), QPoint(280, 12));
    EXPECT_EQ(dlg_->CurrentTab(), 2);
    EXPECT_TRUE(Guide()->isVisible());
    EXPECT_GE(Guide()->Count("ReloadCategory 1"), 1);
    testkit::MousePress(dlg_.get(), QPoint(290, 12));
    testkit::MouseRelease(dlg_.get(), QPoint(290, 12));
    EXPECT_EQ(stats_.Count("access"), 1);
    testkit::MousePress(dlg_.get(), QPoint(455, 12));
    testkit::MouseRelease(dlg_.get(), QPoint(455, 12));
    EXPECT_EQ(dlg_->CurrentTab(), 2);
}

TEST_F(MainWindowTest, BothPanelsButtonTwiceRestoresTheWindow) {
    const QRect start = dlg_->GetWindowRect();
    // Sent the way a button reports a click, with its id and BN_CLICKED packed into wParam. The
    // window shrinks about its middle: x goes from 360 to 660 and the width from 1200 to 600.
    SendMessage(dlg_->Handle(), WM_COMMAND, MakeWParam(kIdButtonBothPanels, BN_CLICKED), 0);
    EXPECT_EQ(dlg_->Panels(), (PanelState{false, false}));
    EXPECT_EQ(dlg_->GetWindowRect(), QRect(660, 255, 600, 570));
    // The minimum has to come down with the panels. Qt does not size a widget below its minimum,
    // so a minimum left at 1200 would keep the window from narrowing to 600.
    EXPECT_EQ(dlg_->minimumSize(), QSize(600, 570));
    EXPECT_FALSE(Panel()->isVisible());
    EXPECT_EQ(Player()->Last("ToggleDirection"), "ToggleDirection 1");
    SendMessage(dlg_->Handle(), WM_COMMAND, MakeWParam(kIdButtonBothPanels, BN_CLICKED), 0);
    EXPECT_EQ(dlg_->GetWindowRect(), start);
    EXPECT_EQ(Player()->Last("ToggleDirection"), "ToggleDirection 0");
}

TEST_F(MainWindowTest, MiniAndFullScreenModes) {
    // The mini button acts only on the player tab.
    SendMessage(dlg_->Handle(), UM_WINDOW_COMMAND, kWindowCommandMini, 0);
    EXPECT_EQ(dlg_->Mode(), ShellMode::Normal);
    dlg_->SelectTab(1);
    // Kept to prove at the end that leaving mini mode brings back the exact rectangle, after two
    // other modes have come between.
    const QRect normal = dlg_->GetWindowRect();
    EXPECT_EQ(SendMessage(dlg_->Handle(), UM_WINDOW_COMMAND, kWindowCommandMini, 0), 1);
    EXPECT_EQ(dlg_->Mode(), ShellMode::Mini);
    EXPECT_EQ(dlg_->GetWindowRect(), QRect(760, 359, 400, 321));
    EXPECT_EQ(Player()->geometry(), QRect(2, 2, 396, 317));
    EXPECT_EQ(Player()->Last("SetMini"), "SetMini 1");
    EXPECT_FALSE(Panel()->isVisible());
    EXPECT_FALSE(dlg_->Button(kIdButtonClose)->isVisible());

    // The same command switches both ways: the first call fills the work area, the second returns
    // to the mini rectangle.
    SendMessage(dlg_->Handle(), UM_WINDOW_COMMAND, kWindowCommandMiniMaximise, 0);
    EXPECT_EQ(dlg_->Mode(), ShellMode::MiniMaximised);
    EXPECT_EQ(dlg_->GetWindowRect(), kWork);
    SendMessage(dlg_->Handle(), UM_WINDOW_COMMAND, kWindowCommandMiniMaximise, 0);
    EXPECT_EQ(dlg_->GetWindowRect(), QRect(760, 359, 400, 321));

    // Full screen is entered from mini mode, so leaving it must lead back to Mini and not to
    // Normal: the window has to remember the mode it came from. It covers the whole screen, 1080
    // high, where maximising stopped at 1040.
    SendMessage(dlg_->Handle(), UM_FULL_SCREEN, 1, 0);
    EXPECT_EQ(dlg_->Mode(), ShellMode::FullScreen);
    EXPECT_EQ(dlg_->GetWindowRect(), kScreen);
    EXPECT_EQ(Player()->Last("ShowBanner"), "ShowBanner 1");
    SendMessage(dlg_->Handle(), UM_FULL_SCREEN, 0, 0);
    EXPECT_EQ(dlg_->Mode(), ShellMode::Mini);
    EXPECT_EQ(dlg_->GetWindowRect(), QRect(760, 359, 400, 321));

    SendMessage(dlg_->Handle(), UM_WINDOW_COMMAND, kWindowCommandMini, 0);
    EXPECT_EQ(dlg_->Mode(), ShellMode::Normal);
    EXPECT_EQ(dlg_->GetWindowRect(), normal);
    EXPECT_EQ(Player()->Last("SetMini"), "SetMini 0");
    EXPECT_TRUE(Panel()->isVisible());
}

TEST_F(MainWindowTest, MaximiseAndBackWithAPanelHiddenMeanwhile) {
    const QRect start = dlg_->GetWindowRect();
    // The point is inside the 33 pixel strip and to the right of the tabs, which end at 449, so it
    // counts as a double click on the title.
    testkit::MouseDoubleClick(dlg_.get(), QPoint(600, 20));
    EXPECT_TRUE(dlg_->IsMaximisedByButton());
    EXPECT_EQ(dlg_->GetWindowRect(), kWork);
    // Hides the right panel while the window is maximised. Restoring must then give 1200 - 300 =
    // 900 at the old corner; the old width would leave room for a panel that is no longer there.
    SendMessage(dlg_->Handle(), UM_TOGGLE_RIGHT, 0, 0);
    SendMessage(dlg_->Handle(), WM_COMMAND, MakeWParam(kIdButtonMaximise, BN_CLICKED), 0);
    EXPECT_FALSE(dlg_->IsMaximisedByButton());
    EXPECT_EQ(dlg_->GetWindowRect(), QRect(start.topLeft(), QSize(900, 570)));
    // A double click below the strip does not maximise.
    testkit::MouseDoubleClick(dlg_.get(), QPoint(600, 40));
    EXPECT_FALSE(dlg_->IsMaximisedByButton());
}

TEST_F(MainWindowTest, TopMostButtonsSwap) {
    // The two buttons stand for one state, so exactly one of them shows at a time. Switching on
    // shows the button that switches off, and the player is told as well.
    SendMessage(dlg_->Handle(), UM_WINDOW_COMMAND, kWindowCommandTopMostOn, 0);
    EXPECT_TRUE(dlg_->Button(kIdButtonTopMostOff)->isVisible());
    EXPECT_FALSE(dlg_->Button(kIdButtonTopMostOn)->isVisible());
    EXPECT_EQ(Player()->Last("TopMostShown"), "TopMostShown 1");
    SendMessage(dlg_->Handle(), UM_WINDOW_COMMAND, kWindowCommandTopMostOff, 0);
    EXPECT_FALSE(dlg_->Button(kIdButtonTopMostOff)->isVisible());
    EXPECT_TRUE(dlg_->Button(kIdButtonTopMostOn)->isVisible());
}

TEST_F(MainWindowTest, UsageEventsAndRequestNoticesReachThePorts) {
    stats_.Clear();
    // Both numbers must arrive unchanged and in the same order. The second message has them the
    // other way round, zero first, so swapped arguments would be noticed.
    SendMessage(dlg_->Handle(), UM_USAGE_EVENT, 61000, 0);
    SendMessage(dlg_->Handle(), UM_USAGE_EVENT, 0, 4);
    EXPECT_EQ(stats_.Events(), (QStringList{"usage 61000 0", "usage 0 4"}));
    RequestJob job;
    CopyText(job.tag, "01");
    // The notice's block as the queue makes it: the window frees it.
    char* block = static_cast<char*>(std::calloc(kRequestTagBlockSize, 1));
    // calloc has zeroed the block, so the two characters copied are already terminated. Sending
    // hands the block over, and the test must neither read nor free it afterwards.
    std::memcpy(block, "01", 2);
    SendMessage(dlg_->Handle(), UM_REQUEST_DONE, reinterpret_cast<WParam>(block), 0);
    SendMessage(dlg_->Handle(), UM_REQUEST_DONE, 0, 0);  // no block: nothing
    EXPECT_EQ(stats_.Count("done 01"), 1);
    EXPECT_EQ(stats_.Count("done"), 1);
}

TEST_F(MainWindowTest, PaintsTheStripTabsAndVersion) {
    const QImage shot = testkit::Grab(dlg_.get());
    // Outside the strip the window is black; the current tab has its light.
    EXPECT_LT(testkit::ColorDistance(testkit::PixelAt(shot, QPoint(600, 300)), Qt::black), 30);
    // Where a glyph falls depends on the font, so the search covers an area inside the first tab,
    // 110 to 194, and stops at the first pixel near enough to white. The tolerance allows for
    // smoothed edges.
    bool whiteText = false;
    for (int x = 115; x < 190 && !whiteText; ++x) {
        for (int y = 8; y < 30 && !whiteText; ++y) {
            whiteText =
                testkit::ColorDistance(testkit::PixelAt(shot, QPoint(x, y)), Qt::white) < 60;
        }
    }
    EXPECT_TRUE(whiteText);
    bool versionText = false;
    for (int x = 10; x < 120 && !versionText; ++x) {
        // The rows start at 570 - 18 = 552, where the version text is drawn. The tolerance is
        // tighter than for the white text, as a grey of 68 is not far from black.
        for (int y = 552; y < 568 && !versionText; ++y) {
            versionText = testkit::ColorDistance(testkit::PixelAt(shot, QPoint(x, y)),
                                                 QColor(68, 68, 68)) < 20;
        }
    }
    EXPECT_TRUE(versionText);
}

// A module folder without skin and updater: the window runs, draws black where its images
// would be, and the update button starts nothing.
TEST(MainWindowBareFolderTest, NoSkinAndNoUpdater) {
    test::ScratchFolder empty;
    const QByteArray saved = qgetenv("ZAVO_MODULE_DIR");
    qputenv("ZAVO_MODULE_DIR", QByteArray::fromStdString(empty.Path()));
    int started = 0;
    // Counts requests to open something instead of carrying them out, so the test can run no
    // program. The handler refers to started, so the former handler must be put back before this
    // function ends.
    ShellOpenHandler previous = SetShellOpenHandler([&started](const ShellOpenRequest&) {
        ++started;
        return true;
    });
    {
        // The inner block ends the window before the handler and the module folder are put back,
        // so its whole life passes under the bare folder. stats comes first because the window
        // points to it.
        RecordingStatistics stats;
        ShellOptions options;
        options.statistics = &stats;
        options.popups = &stats;
        options.workArea = [] { return kWork; };
        options.screenArea = [] { return kScreen; };
        options.windowManagerStates = false;
        options.trayIcon = false;
        CZavoDlg dlg(std::move(options));
        dlg.OnInitDialog();
        dlg.show();
        testkit::ProcessEvents();
        // The place comes from the layout alone, 1200 - 24 = 1176, and must not depend on the size
        // of an image that could not be loaded.
        EXPECT_EQ(dlg.Button(kIdButtonClose)->geometry(), QRect(1176, 3, 24, 19));
        const QImage shot = testkit::Grab(&dlg);
        // No strip image: the strip stays black beside the tabs.
        // (the strip image is dark grey there, 29-30 in each channel).
        EXPECT_LE(testkit::ColorDistance(testkit::PixelAt(shot, QPoint(700, 16)), Qt::black), 5);
        // With no updater in the folder the click must end quietly: nothing is opened and the
        // window stays up.
        SendMessage(dlg.Handle(), WM_COMMAND, MakeWParam(kIdButtonCheckUpdate, BN_CLICKED), 0);
        EXPECT_EQ(started, 0);
        EXPECT_TRUE(dlg.isVisible());
    }
    SetShellOpenHandler(previous);
    qputenv("ZAVO_MODULE_DIR", saved);
}

}  // namespace
}  // namespace zavo
