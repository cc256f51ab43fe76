// The advertisement window on the movie host: the movie it chooses, the texts
// it sends the movie, the movie's commands, and a stalled service that never
// holds the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <memory>
#include <vector>

#include "CDlgAD.h"
#include "Messages.h"
#include "MovieHost.h"
#include "ParamNames.h"
#include "PlayerMessages.h"
#include "RawHttpServer.h"
#include "ScratchFolder.h"
#include "WebTestUtil.h"
#include "Window.h"

namespace zavo {
namespace {

// The player window's stand-in: records the advertisement's notices.
class AdParent : public Window {
public:
    AdParent() : Window(nullptr, Kind::TopLevel) {
        On(UM_PLAYER_AD_EVENT, [this](WParam w, LParam) { events.push_back(static_cast<int>(w)); });
        resize(640, 480);
        show();
    }
    std::vector<int> events;
};

const QString kVendor = QStringLiteral("http://127.0.0.1:9/player/AdPlayer.swf");

TEST(CDlgADTest, WithoutAServiceTheLocalMovieLoads) {
    AdParent parent;
    CDlgAD ad(&parent, kVendor, "");
    EXPECT_TRUE(ad.Decided());
    EXPECT_EQ(ad.MovieName(), QStringLiteral("skin/AFP.swf"));
    EXPECT_TRUE(ad.Movie()->MovieUrl().toString().endsWith(QStringLiteral("skin/AFP.html")))
        << ad.Movie()->MovieUrl().toString().toStdString();
    EXPECT_TRUE(ad.Played());  // the flag is set until a pre-roll starts
}

TEST(CDlgADTest, VendorAnswerSelectsTheVendorsPlayer) {
    test::UseScratchXdgFolders();
    test::RawHttpServer service([](const test::RawRequest&) {
        test::RawReply reply;
        reply.body = "<root><list><item><AdType>1</AdType></item></list></root>";
        return reply;
    });
    AdParent parent;
    CDlgAD ad(&parent, kVendor, service.Host());
    ASSERT_TRUE(test::WaitUntil([&] { return ad.Decided(); }, 10000));
    EXPECT_EQ(ad.MovieName(), kVendor);
}

TEST(CDlgADTest, VendorMovieThatCannotLoadEndsThePrerolls) {
    test::UseScratchXdgFolders();
    test::RawHttpServer service([](const test::RawRequest&) {
        test::RawReply reply;
        reply.body = "<root><list><item><AdType>1</AdType></item></list></root>";
        return reply;
    });
    AdParent parent;
    CDlgAD ad(&parent, kVendor, service.Host());  // nothing listens at the vendor's address
    ASSERT_TRUE(test::WaitUntil([&] { return ad.Decided(); }, 10000));
    // The hidden window does not load the vendor's movie before a pre-roll needs it.
    test::Pump(200);
    EXPECT_TRUE(ad.Movie()->LoadPending());
    EXPECT_FALSE(ad.LoadFailed());
    EXPECT_TRUE(parent.events.empty());
    ad.StartPreroll();
    // Not at once inside the player's own step: the failed load ends it later.
    EXPECT_TRUE(parent.events.empty());
    ASSERT_TRUE(test::WaitUntil([&] { return !parent.events.empty(); }, 20000));
    EXPECT_EQ(parent.events, std::vector<int>{kAdEventError});
    EXPECT_TRUE(ad.LoadFailed());
    EXPECT_FALSE(ad.Played());
    // The next pre-roll with the movie known to fail ends by the queue as well.
    parent.events.clear();
    ad.StartPreroll();
    EXPECT_TRUE(parent.events.empty());
    ASSERT_TRUE(test::WaitUntil([&] { return !parent.events.empty(); }, 5000));
    EXPECT_EQ(parent.events, std::vector<int>{kAdEventError});
}

TEST(CDlgADTest, StalledServiceLeavesTheWindowWorkingWithTheLocalMovie) {
    test::UseScratchXdgFolders();
    test::RawHttpServer stalled([](const test::RawRequest&) {
        test::RawReply reply;
        reply.behaviour = test::Behaviour::NeverAnswer;
        return reply;
    });
    AdParent parent;
    {
        CDlgAD ad(&parent, kVendor, stalled.Host());
        ASSERT_TRUE(stalled.WaitForRequests(1, std::chrono::seconds(10)));
        // The question is still open; the window works meanwhile.
        EXPECT_FALSE(ad.Decided());
        EXPECT_EQ(ad.MovieName(), QStringLiteral("skin/AFP.swf"));
        ad.OnMovieCommand(QStringLiteral("load_complete"), QString());
        EXPECT_EQ(parent.events, std::vector<int>{1});
    }
    // The window is gone before the answer: the late answer is dropped.
    stalled.Stop();
    test::Pump(200);
}

TEST(CDlgADTest, OperationsSendTheInvokeTextsAndStartClearsPlayed) {
    AdParent parent;
    CDlgAD ad(&parent, kVendor, "");
    // The movie waits for the first pre-roll; the pre-roll starts it once it has loaded.
    test::Pump(200);
    EXPECT_TRUE(ad.Movie()->LoadPending());
    EXPECT_TRUE(ad.LastInvoke().isEmpty());
    ad.StartPreroll();
    EXPECT_FALSE(ad.Played());
    EXPECT_TRUE(ad.isVisible());
    ASSERT_TRUE(test::WaitUntil([&] { return ad.Movie()->IsLoaded(); }, 20000));
    EXPECT_EQ(
        ad.LastInvoke(),
        QStringLiteral(
            "<invoke name=\"playPreAD\" returntype=\"xml\"><arguments></arguments></invoke>"));
    // The movie runs: its "load_complete" reaches the player.
    ASSERT_TRUE(test::WaitUntil([&] { return !parent.events.empty(); }, 20000));
    EXPECT_EQ(parent.events.front(), kAdEventLoaded);
    ad.PausePreroll();
    EXPECT_EQ(ad.LastInvoke(), QStringLiteral("<invoke name=\"pauseHandler\" returntype=\"xml\">"
                                              "<arguments></arguments></invoke>"));
    EXPECT_TRUE(ad.GetDlgItem(1002)->isVisible());  // the close button with the paused card
    ad.StopPreroll();
    EXPECT_EQ(ad.LastInvoke(), QStringLiteral("<invoke name=\"stopHandler\" returntype=\"xml\">"
                                              "<arguments></arguments></invoke>"));
}

struct CommandRow {
    const char* command;
    std::vector<int> events;
    bool visibleAfter;
    bool played;
};

class CDlgADCommandTest : public ::testing::TestWithParam<CommandRow> {};

TEST_P(CDlgADCommandTest, MovieCommand) {
    const CommandRow& row = GetParam();
    AdParent parent;
    CDlgAD ad(&parent, kVendor, "");
    ad.StartPreroll();
    ad.OnMovieCommand(QString::fromUtf8(row.command), QStringLiteral("ignored"));
    EXPECT_EQ(parent.events, row.events);
    EXPECT_EQ(ad.isVisible(), row.visibleAfter);
    EXPECT_EQ(ad.Played(), row.played);
}

INSTANTIATE_TEST_SUITE_P(Commands, CDlgADCommandTest,
                         ::testing::Values(CommandRow{"adArror", {}, false, false},
                                           CommandRow{"quit", {}, false, false},
                                           CommandRow{"load_complete", {1}, true, false},
                                           CommandRow{"PreAdError", {2}, true, false},
                                           CommandRow{"play", {3}, true, true},
                                           CommandRow{"pause", {}, true, false},
                                           CommandRow{"something", {}, true, false}),
                         [](const auto& info) { return test::AlnumName(info.param.command); });

TEST(CDlgADTest, TheMovieShowsInsideTheTranslucentWindow) {
    AdParent parent;
    parent.SetBackgroundColor(QColor(255, 0, 0));
    CDlgAD ad(&parent, kVendor, "");
    ad.MoveWindow(0, 30, 640, 412);
    ad.ShowWindow(true);
    ASSERT_TRUE(test::WaitUntil([&] { return ad.Movie()->IsLoaded(); }, 20000));
    // The movie's dark page, not the window's white: it paints inside the
    // translucent child, with a little of the red parent through it.
    QColor seen;
    const bool dark = test::WaitUntil(
        [&] {
            const QImage image = parent.grab().toImage();
            seen = image.pixelColor(8, 40);
            return seen.green() < 100 && seen.blue() < 100;
        },
        10000);
    EXPECT_TRUE(dark) << seen.name().toStdString();
}

TEST(CDlgADTest, LocalMovieRunsAPrerollToItsEnd) {
    AdParent parent;
    CDlgAD ad(&parent, kVendor, "");
    ad.SetPrerollSeconds(1);
    ad.StartPreroll();  // asked before the movie has loaded: runs once it has
    ASSERT_TRUE(test::WaitUntil([&] { return ad.Played(); }, 20000));
    EXPECT_NE(std::find(parent.events.begin(), parent.events.end(), 3), parent.events.end());
}

}  // namespace
}  // namespace zavo
