// The end-of-play panel offscreen with the real request queue against a
// loopback server and against the demo service: pixel probes of rows, pages
// and hover, the recorded sequences of an item press and of replay, a picture
// answered with an error page, and the panel in its place in the player.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "BoundedCopy.h"
#include "CDlgPlayEndRec.h"
#include "CDlgPlayer.h"
#include "CMorvaneHttp.h"
#include "DemoTestService.h"
#include "Folders.h"
#include "LayerWindowNotifier.h"
#include "MainWindowMessages.h"
#include "PlaybackSession.h"
#include "RawHttpServer.h"
#include "RequestQueue.h"
#include "ScratchFolder.h"
#include "WindowTestKit.h"

namespace {

using zavo::test::RawReply;
using zavo::test::RawRequest;
using zavo::testkit::ColorDistance;
using zavo::testkit::MessageRecorder;
using zavo::testkit::PixelAt;
using zavo::testkit::WaitUntil;

const QColor kColours[] = {QColor(220, 30, 30),  QColor(30, 200, 40),  QColor(40, 60, 230),
                           QColor(230, 210, 20), QColor(20, 210, 210), QColor(200, 40, 200),
                           QColor(250, 250, 250)};
const std::u16string kLongTitle = u"一个很长很长的标题一定要超过二十六个字才会被截断所以再多写几个字";

std::string Png(const QColor& c) {
    QImage image(96, 96, QImage::Format_RGB32);
    image.fill(c);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

std::string Item(const std::string& host, int id, const std::string& pic, const std::string& title) {
    return "<item><id>" + std::to_string(id) + "</id><title>" + title + "</title><url>" + host +
           "/vod/" + std::to_string(id) + ".mp4</url><pic>" + host + pic + "</pic><hot>1234567</hot></item>";
}

// Seven general items with coloured pictures; two related ones of 301, the
// second's picture an error page.
struct Service {
    std::mutex lock;
    std::map<std::string, int> counts;
    zavo::test::RawHttpServer server{[this](const RawRequest& r) { return Answer(r); }};

    RawReply Answer(const RawRequest& r) {
        {
            std::lock_guard<std::mutex> hold(lock);
            ++counts[r.target];
        }
        RawReply reply;
        const std::string host = "http://" + server.Host();
        if (r.target == "/Client/endRec") {
            reply.body = "<root>";
            for (int k = 0; k < 7; ++k)
                reply.body += Item(host, k + 1, "/pic/" + std::to_string(k) + ".png",
                                   "推荐" + std::to_string(k + 1));
            reply.body += "</root>";
        } else if (r.target == "/Client/relatedVod/id/301") {
            const std::string title = QString::fromStdU16String(kLongTitle).toStdString();
            reply.body = "<root>" + Item(host, 401, "/pic/6.png", title) +
                         Item(host, 402, "/pic/html.png", "相关二") + "</root>";
        } else if (r.target.rfind("/pic/", 0) == 0 && r.target != "/pic/html.png") {
            reply.body = Png(kColours[r.target[5] - '0']);
        } else {
            reply.status = 404;
            reply.body = r.target.rfind("/pic/", 0) == 0 ? "<html>404</html>"
                                                          : "<root><error>no</error></root>";
        }
        return reply;
    }
    int Count(const std::string& target) {
        std::lock_guard<std::mutex> hold(lock);
        return counts[target];
    }
    std::string Url(const std::string& path) { return server.Url(path); }
};

Service* g_service = nullptr;
const bool kPrepared = [] {
    g_service = new Service;  // lives until the process ends
    zavo::test::UseScratchSettings("client_api_host = " + g_service->server.Host() + "\n");
    return true;
}();

PlayItem Video(const char* id, const std::string& url, int memorytime = 0) {
    PlayItem v{};
    zavo::CopyText(v.id, id);
    zavo::CopyText(v.title, "Film");
    zavo::CopyText(v.url, url.c_str());
    v.memorytime = memorytime;
    return v;
}

QPoint RowCentre(int row) {
    return QPoint(30 + 64, 76 + 97 * row + 36);
}

int OrangePixels(const QImage& shot, const QRect& area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (ColorDistance(PixelAt(shot, {x, y}), QColor(0xFF, 0x90, 0x00)) < 60)
                ++n;
    return n;
}

class EndRecWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        zavo::RequestQueue* queue = GetRequestQueue();
        queue->SetNotifier(&zavo::DefaultWindowNotifier());
        StartRequestWorkers(queue);
    }
    static void TearDownTestSuite() { StopRequestWorkers(GetRequestQueue()); }

    void SetUp() override {
        main.resize(600, 420);
        main.show();
    }
    void TearDown() override { delete panel; }

    void MakePanel(const std::string& apiHost = {}) {
        panel = new CDlgPlayEndRec(&main, main.Handle(), {}, apiHost);
        panel->MoveWindow(0, 0, 600, 420);
        panel->ShowWindow(true);
    }
    // The general list shows with the pictures of its first page.
    bool GeneralShown() {
        return WaitUntil([&] {
            if (panel->Model().ItemCount() != 7)
                return false;
            QImage shot = zavo::testkit::Grab(panel);
            for (int r = 0; r < 3; ++r)
                if (ColorDistance(PixelAt(shot, RowCentre(r)), kColours[r]) >= 30)
                    return false;
            return true;
        });
    }

    MessageRecorder main{{UM_PLAY, UM_PLAYER_KEYS, UM_USAGE_EVENT, UM_SHOW_INFO_PAGE}};
    CDlgPlayEndRec* panel = nullptr;
};

TEST_F(EndRecWindow, SevenGeneralItemsShowOnThreePagesTurnedByTheDots) {
    MakePanel();
    ASSERT_TRUE(GeneralShown());
    EXPECT_EQ(panel->Model().PageCount(), 3);
    const int x0 = panel->Model().DotsX0();
    zavo::testkit::MousePress(panel, QPoint(x0 + 27 * 2 + 5, 371));
    ASSERT_TRUE(WaitUntil([&] {
        return panel->Model().Page() == 2 &&
               ColorDistance(PixelAt(zavo::testkit::Grab(panel), RowCentre(0)), kColours[6]) < 30;
    }));
    QImage shot = zavo::testkit::Grab(panel);
    EXPECT_LT(ColorDistance(PixelAt(shot, RowCentre(1)), Qt::black), 10);
    // The current page's dot moved to the third place; the others look alike.
    const auto dot = [&](int i) { return PixelAt(shot, QPoint(x0 + 27 * i + 5, 372)); };
    EXPECT_GT(ColorDistance(dot(0), Qt::black), 20);
    EXPECT_LT(ColorDistance(dot(0), dot(1)), 10);
    EXPECT_GT(ColorDistance(dot(2), dot(0)), 40);
    EXPECT_LT(ColorDistance(PixelAt(shot, QPoint(x0 + 27 * 3 + 5, 372)), Qt::black), 10);
    // One picture request each, and the general list once.
    EXPECT_EQ(g_service->Count("/Client/endRec"), 1);
    EXPECT_EQ(g_service->Count("/pic/0.png"), 1);
}

TEST_F(EndRecWindow, AnItemPressPlaysItOpensItsPageAndCountsTheClick) {
    MakePanel();
    ASSERT_TRUE(GeneralShown());
    main.Clear();
    zavo::testkit::MousePress(panel, RowCentre(1));
    ASSERT_TRUE(WaitUntil([&] { return main.entries.size() >= 4; }));
    EXPECT_EQ(main.Messages(), (std::vector<unsigned>{UM_PLAYER_KEYS, UM_PLAY, UM_SHOW_INFO_PAGE,
                                                      UM_USAGE_EVENT}));
    const auto* record = reinterpret_cast<const PlayItem*>(main.entries[1].wParam);
    EXPECT_STREQ(record->id, "2");
    EXPECT_EQ(std::string(record->url), g_service->Url("/vod/2.mp4"));
    EXPECT_EQ(main.entries[1].lParam, kPlayKindVideo);
    EXPECT_EQ(main.entries[2].wParam, 2u);
    EXPECT_EQ(main.entries[3].lParam, kUsageClickEndPanel);
}

TEST_F(EndRecWindow, HoverPaintsTheRowOrangeAndLeavingRestoresIt) {
    MakePanel();
    ASSERT_TRUE(GeneralShown());
    const QRect title(163, 76, 160, 70);
    EXPECT_EQ(OrangePixels(zavo::testkit::Grab(panel), title), 0);
    zavo::testkit::MouseMove(panel, RowCentre(0));
    ASSERT_TRUE(WaitUntil([&] { return panel->Model().Hovered() == 0; }));
    EXPECT_GT(OrangePixels(zavo::testkit::Grab(panel), title), 5);
    EXPECT_EQ(panel->cursor().shape(), Qt::PointingHandCursor);
    zavo::testkit::MouseLeave(panel);
    ASSERT_TRUE(WaitUntil([&] { return panel->Model().Hovered() == -1; }));
    EXPECT_EQ(OrangePixels(zavo::testkit::Grab(panel), title), 0);
}

TEST_F(EndRecWindow, RelatedVideosComeForTheVideoAndReplayStartsItAgain) {
    MakePanel();
    ASSERT_TRUE(GeneralShown());
    panel->RequestRelated(Video("301", g_service->Url("/vod/301.mp4"), 83000));
    ASSERT_TRUE(WaitUntil([&] {
        return panel->Model().ShownList() == zavo::PlayEndRecModel::Shown::Related &&
               ColorDistance(PixelAt(zavo::testkit::Grab(panel), RowCentre(0)), kColours[6]) < 30;
    })) << static_cast<int>(panel->Model().ShownList()) << " " << panel->Model().ItemCount() << " "
        << g_service->Count("/Client/relatedVod/id/301") << " " << panel->Model().RelatedFile();
    EXPECT_EQ(panel->Model().ItemCount(), 2);
    EXPECT_EQ(g_service->Count("/Client/relatedVod/id/301"), 1);

    // The error page given for a picture shows nothing and is not kept.
    const std::string html =
        GetCacheFolder() + std::string(CMorvaneHttp::UrlToFileName(g_service->Url("/pic/html.png").c_str()));
    ASSERT_TRUE(WaitUntil([&] { return g_service->Count("/pic/html.png") >= 1; }));
    ASSERT_TRUE(GetRequestQueue()->WaitIdle(5000));
    zavo::testkit::ProcessEvents(100);
    EXPECT_FALSE(panel->HasPicture(html));
    EXPECT_FALSE(zavo::test::FileExists(html));
    EXPECT_LT(ColorDistance(PixelAt(zavo::testkit::Grab(panel), RowCentre(1)), Qt::black), 10);

    // The cut title is whole in the tooltip.
    zavo::testkit::MouseMove(panel, RowCentre(0));
    ASSERT_TRUE(WaitUntil([&] { return panel->Model().Hovered() == 0; }));
    EXPECT_EQ(panel->ToolTipShown(), QString::fromStdU16String(kLongTitle));

    main.Clear();
    zavo::testkit::MousePress(panel, QPoint(450, 230));
    ASSERT_TRUE(WaitUntil([&] { return main.entries.size() >= 2; }));
    EXPECT_EQ(main.Messages(), (std::vector<unsigned>{UM_PLAY, UM_USAGE_EVENT}));
    const auto* record = reinterpret_cast<const PlayItem*>(main.entries[0].wParam);
    EXPECT_STREQ(record->id, "301");
    EXPECT_EQ(record->memorytime, 0);
    EXPECT_EQ(main.entries[1].lParam, kUsageClickEndPanel);
}

TEST_F(EndRecWindow, ThePlayerPlacesThePanelHandsItTheVideoAndShowsItAtTheEnd) {
    zavo::PlayerHost host;
    host.mainWindow = main.Handle();
    host.marquee = false;
    host.notice = [](const std::string&) {};
    auto player = std::make_unique<zavo::CDlgPlayer>(nullptr, host);
    player->resize(1024, 768);
    player->show();
    auto* endPanel = dynamic_cast<CDlgPlayEndRec*>(player->Pane(zavo::PlayerPane::EndPanel));
    ASSERT_NE(endPanel, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return endPanel->geometry() == QRect(328, 89, 968, 551); }))
        << endPanel->geometry().x() << "," << endPanel->geometry().y() << " "
        << endPanel->geometry().width() << "x" << endPanel->geometry().height();
    EXPECT_TRUE(endPanel->isHidden());

    ASSERT_TRUE(player->Session().PlayVideo(Video("301", g_service->Url("/vod/301.mp4"))));
    EXPECT_STREQ(endPanel->Model().CurrentVideo().id, "301");
    ASSERT_TRUE(WaitUntil([&] { return g_service->Count("/Client/relatedVod/id/301") >= 1; }));
    player->Session().ShowOverlay(0);
    EXPECT_TRUE(player->IsPaneVisible(zavo::PlayerPane::EndPanel));
    EXPECT_FALSE(player->IsPaneVisible(zavo::PlayerPane::Carousel));
    player->Session().StopPlayback(false, false);
    player.reset();
}

// ---- against the demo service ------------------------------------------------

// The program's demo service (DemoTestService.h), started on first use; the panel is given
// its client API host.
class EndRecDemo : public EndRecWindow {
protected:
    static void SetUpTestSuite() {
        EndRecWindow::SetUpTestSuite();
        demo_ = &zavo::demo::test::Service();
    }
    static zavo::demo::DemoService* demo_;
};

zavo::demo::DemoService* EndRecDemo::demo_ = nullptr;

bool AllPicturesHeld(const CDlgPlayEndRec& panel) {
    for (const zavo::EndRecItem& e : panel.Model().ShownItems())
        if (e.picturePath.empty() || !panel.HasPicture(e.picturePath))
            return false;
    return true;
}

TEST_F(EndRecDemo, SevenGeneralItemsOnThreePagesThenAnEpisodesRelatedOnes) {
    MakePanel(demo_->ClientSettings().clientApiHost);
    ASSERT_TRUE(WaitUntil(
        [&] { return panel->Model().ItemCount() == 7 && AllPicturesHeld(*panel); }, 15000));
    EXPECT_EQ(panel->Model().PageCount(), 3);

    // An episode with a following one: the related list begins with it.
    const zavo::demo::Series* series = nullptr;
    for (const zavo::demo::Series& s : demo_->Catalogue().AllSeries())
        if (s.episodes.size() >= 3) {
            series = &s;
            break;
        }
    ASSERT_NE(series, nullptr);
    const std::string episode = std::to_string(series->episodes[0].id);
    const std::string next = std::to_string(series->episodes[1].id);
    panel->RequestRelated(Video(episode.c_str(), "http://" + demo_->MediaHost() + "/vod/x.mp4"));
    ASSERT_TRUE(WaitUntil(
        [&] {
            return panel->Model().ShownList() == zavo::PlayEndRecModel::Shown::Related &&
                   AllPicturesHeld(*panel);
        },
        15000));
    ASSERT_GE(panel->Model().ItemCount(), 2);
    EXPECT_EQ(panel->Model().ShownItems()[0].id, next);
    EXPECT_EQ(panel->Model().ShownItems()[1].id, std::to_string(series->episodes[2].id));
    // Its picture is painted where the first row's picture goes.
    QImage shot = zavo::testkit::Grab(panel);
    EXPECT_GT(ColorDistance(PixelAt(shot, RowCentre(0)), Qt::black), 10);
}

}  // namespace
