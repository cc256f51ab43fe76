// The carousel offscreen against a loopback service: tiles laid out in two
// rows, a tile whose picture is an error page stays hidden, and a press on a
// tile's title or picture sends the player its entry.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QBuffer>
#include <QImage>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "CDlgLineLoop.h"
#include "CLiveItemShow.h"
#include "PlayerMessages.h"
#include "RawHttpServer.h"
#include "ResponseCache.h"
#include "ScratchFolder.h"
#include "WindowTestKit.h"

namespace {

using zavo::test::Behaviour;
using zavo::test::RawReply;
using zavo::test::RawRequest;
using zavo::testkit::MessageRecorder;

const bool kScratch = (zavo::test::UseScratchXdgFolders(), true);

std::string Png() {
    QImage image(96, 96, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

class Carousel : public ::testing::Test {
protected:
    Carousel()
        : server([this](const RawRequest& r) {
              RawReply reply;
              if (r.target == "/Client/getLiveRec") {
                  reply.body = "<root><a>0</a><b>ok</b><list>";
                  for (int i = 0; i < 5; ++i) {
                      std::string k = std::to_string(i);
                      // Picture 4 answers an error page.
                      reply.body += "<item><id>" + k + "</id><title>频道" + k + "</title><url>u" +
                                    k + "</url><p2p>p" + k +
                                    "</p2p><switch>1</switch><pic>http://" + server.Host() +
                                    "/pic/" + k + (i == 4 ? ".html" : ".png") +
                                    "?run=" + std::to_string(getpid()) + "</pic></item>";
                  }
                  reply.body += "</list></root>";
              } else if (r.target.find(".png") != std::string::npos) {
                  reply.body = png;
              } else {
                  reply.body = "<html>not found</html>";
              }
              return reply;
          }) {
        ForgetHour();
    }
    ~Carousel() override { ForgetHour(); }
    // Each test fetches the hour's document afresh.
    static void ForgetHour() {
        char stamp[zavo::kStampSize] = {};
        MakeStamp(zavo::StampPrecision::Hour, stamp);
        unlink(zavo::CachePath(stamp, "LineLoop.xml").c_str());
    }

    std::string png = Png();
    zavo::test::RawHttpServer server;
    MessageRecorder player{{UM_PLAYER_PLAY_CAROUSEL}};
};

TEST_F(Carousel, FiveTilesInThreeColumnsAndAPressPlaysItsEntry) {
    CDlgLineLoop carousel(&player, player.Handle(), server.Host());
    carousel.MoveWindow(0, 0, 600, 300);
    player.resize(600, 300);
    player.show();
    ASSERT_TRUE(zavo::testkit::WaitUntil([&] { return carousel.Loaded(); }, 20000));
    ASSERT_EQ(carousel.Count(), 5);
    const QPoint kAt[] = {{0, 0}, {200, 0}, {400, 0}, {0, 150}, {200, 150}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        CLiveItemShow* tile = carousel.Tile(i);
        EXPECT_TRUE(tile->isVisible());
        EXPECT_EQ(tile->geometry(), QRect(kAt[i], QSize(85, 115)));
        EXPECT_EQ(tile->Entry(), &carousel.Slot(i));
        EXPECT_EQ(tile->Title(), QString("频道%1").arg(i));
    }
    EXPECT_FALSE(carousel.Tile(4)->isVisible());  // its picture was an error page
    for (int i = 5; i < 8; ++i) EXPECT_FALSE(carousel.Tile(i)->isVisible());

    // The title of tile 1, then the picture of tile 2.
    CLiveItemShow* tile = carousel.Tile(1);
    zavo::testkit::MousePress(tile, tile->LinkArea().center());
    zavo::testkit::Click(tile->GetDlgItem(CLiveItemShow::kButtonId), {38, 38});
    ASSERT_TRUE(zavo::testkit::WaitUntil([&] { return player.entries.size() >= 2; }));
    auto sent = player.Of(UM_PLAYER_PLAY_CAROUSEL);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].wParam, reinterpret_cast<zavo::WParam>(&carousel.Slot(1)));
    EXPECT_EQ(sent[0].lParam, 0);
    EXPECT_EQ(sent[1].wParam, reinterpret_cast<zavo::WParam>(&carousel.Slot(1)));
    EXPECT_EQ(carousel.Slot(1).source, 2);
    // A press outside the link area sends nothing.
    player.Clear();
    zavo::testkit::MousePress(tile, {2, 112});
    zavo::testkit::ProcessEvents(50);
    EXPECT_TRUE(player.entries.empty());
}

TEST_F(Carousel, WithoutAServiceNoTileShowsAndNothingIsSent) {
    zavo::test::RawHttpServer down([](const RawRequest&) {
        RawReply reply;
        reply.status = 404;
        reply.body = "<root><error>none</error></root>";
        return reply;
    });
    CDlgLineLoop carousel(&player, player.Handle(), down.Host());
    carousel.MoveWindow(0, 0, 600, 300);
    ASSERT_TRUE(zavo::testkit::WaitUntil([&] { return carousel.Loaded(); }, 20000));
    for (int i = 0; i < 8; ++i) EXPECT_FALSE(carousel.Tile(i)->isVisible()) << i;
    zavo::testkit::Click(&carousel, {40, 40});
    zavo::testkit::ProcessEvents(50);
    EXPECT_TRUE(player.entries.empty());
}

TEST_F(Carousel, ClosingWhileTheServiceStallsReturns) {
    for (Behaviour stall : {Behaviour::StallAfterHeaders, Behaviour::NeverAnswer}) {
        SCOPED_TRACE(static_cast<int>(stall));
        zavo::test::RawHttpServer stalled([stall](const RawRequest&) {
            RawReply reply;
            reply.behaviour = stall;
            reply.body = std::string(4000, 'x');
            return reply;
        });
        auto carousel = std::make_unique<CDlgLineLoop>(&player, player.Handle(), stalled.Host());
        ASSERT_TRUE(stalled.WaitForRequests(1, std::chrono::seconds(10)));
        EXPECT_FALSE(carousel->Loaded());
        carousel.reset();  // stops the loader's transfer and joins it: a hang here is the fault
        zavo::testkit::ProcessEvents(50);
        EXPECT_TRUE(player.entries.empty());
    }
}

TEST_F(Carousel, AnEmptyCarouselLoadsAgainWhenShownAtMostEveryFiveMinutes) {
    std::atomic<bool> up{false};
    zavo::test::RawHttpServer flaky([&](const RawRequest& r) {
        RawReply reply;
        if (!up.load()) {
            reply.status = 404;
            reply.body = "<root><error>later</error></root>";
        } else if (r.target == "/Client/getLiveRec") {
            reply.body =
                "<root><a>0</a><b>ok</b><list><item><id>7</id><title>七</title><url>u</url>"
                "<p2p>p</p2p><switch>0</switch><pic>http://" +
                flaky.Host() + "/pic/7.png?run=" + std::to_string(getpid()) +
                "</pic></item></list></root>";
        } else {
            reply.body = png;
        }
        return reply;
    });
    CDlgLineLoop carousel(&player, player.Handle(), flaky.Host());
    auto now = std::chrono::steady_clock::now();  // the loader started just before
    carousel.SetClockForTesting([&] { return now; });
    carousel.MoveWindow(0, 0, 600, 300);
    player.resize(600, 300);
    player.show();
    carousel.ShowWindow(true);
    ASSERT_TRUE(zavo::testkit::WaitUntil([&] { return carousel.Loaded(); }, 20000));
    EXPECT_EQ(carousel.ShownTiles(), 0);
    const std::size_t asked = flaky.RequestCount();
    up.store(true);
    auto showAgain = [&] {
        carousel.ShowWindow(false);
        carousel.ShowWindow(true);
        zavo::testkit::ProcessEvents(100);
    };
    now += CDlgLineLoop::kReloadSpacing - std::chrono::seconds(1);
    showAgain();  // too soon
    EXPECT_EQ(flaky.RequestCount(), asked);
    now += std::chrono::seconds(1);
    showAgain();
    ASSERT_TRUE(zavo::testkit::WaitUntil(
        [&] { return carousel.Loaded() && carousel.ShownTiles() == 1; }, 20000));
    EXPECT_TRUE(carousel.Tile(0)->isVisible());
    EXPECT_EQ(carousel.Tile(0)->Title(), QString("七"));
    // A carousel with tiles stays as it is.
    const std::size_t loaded = flaky.RequestCount();
    now += 2 * CDlgLineLoop::kReloadSpacing;
    showAgain();
    EXPECT_EQ(flaky.RequestCount(), loaded);
}

}  // namespace
