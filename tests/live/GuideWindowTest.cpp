// The live tab offscreen with the real request queue against a loopback
// server: pixel probes of rows, overlays, the current tab and the progress
// bar, the recorded sequence of a double-click and the requests it makes.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>

#include "CDlgLiveTelecase.h"
#include "LayerWindowNotifier.h"
#include "MainWindowMessages.h"
#include "RawHttpServer.h"
#include "RequestQueue.h"
#include "ScratchFolder.h"
#include "WindowTestKit.h"

namespace {

using zavo::test::RawReply;
using zavo::test::RawRequest;
using zavo::testkit::MessageRecorder;
using zavo::testkit::PixelAt;

// The index is the channel number: Answer serves colour k as the picture of channel k, and the
// probes expect it in row k. The three colours lie far apart, so a picture painted in the wrong
// row fails the distance limit of 30.
const QColor kPictureColours[] = {QColor(220, 30, 30), QColor(30, 200, 40), QColor(40, 60, 230)};

// A single flat colour lets a probe hit any point inside the drawn picture, at whatever scale the
// guide paints it.
std::string Png(const QColor& c) {
    QImage image(96, 96, QImage::Format_RGB32);
    image.fill(c);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// The service: three categories; category 1 holds three channels, the last
// without a programme bill; pictures as PNG, "/pic/html.png" as an error page.
struct Service {
    // Guards counts, which Answer writes while serving a request and Count reads from the test
    // body.
    std::mutex lock;
    std::map<std::string, int> counts;
    // Declared after lock and counts because members are built in order and destroyed in reverse:
    // the handler uses both, so they must exist before the server starts and outlast it.
    zavo::test::RawHttpServer server{[this](const RawRequest& r) { return Answer(r); }};

    // The target is counted before a reply is chosen, so unknown paths answered with 404 count
    // too. The lock covers only the count; the reply is built from data no other request changes.
    RawReply Answer(const RawRequest& r) {
        {
            std::lock_guard<std::mutex> hold(lock);
            ++counts[r.target];
        }
        RawReply reply;
        // Category, stream and picture addresses all lead back to this server, so whatever the
        // guide follows from a reply is counted as well.
        std::string host = "http://" + server.Host();
        if (r.target == "/client/live") {
            reply.body = "<root>";
            for (int i = 0; i < 3; ++i)
                reply.body += "<category><id>" + std::to_string(i) + "</id><title>类" +
                              std::to_string(i) + "</title><url>" + host + "/list/" +
                              std::to_string(i) + "</url></category>";
            reply.body += "</root>";
        } else if (r.target.rfind("/list/", 0) == 0) {
            // total and size come first to make the list the root's third child, the place where
            // the channel reader looks for it. Each category gets this same list.
            reply.body = "<root><total>3</total><size>3</size><list>";
            for (int k = 0; k < 3; ++k) {
                std::string n = std::to_string(k);
                reply.body += "<item><title>频道" + n + "</title><id>" + n + "</id><url>" + host +
                              "/live/" + n + ".ts</url><p2p>p" + n +
                              "</p2p><switch>0</switch><pic>" + host + "/pic/" + n + ".png</pic>";
                if (k < 2)
                    reply.body +=
                        "<livebill><prog_name_now>早间新闻</prog_name_now><prog_time_now>20:00</"
                        "prog_time_now><prog_name_next>天气</prog_name_next><prog_time_next>20:30</"
                        "prog_time_next></livebill>";
                reply.body += "</item>";
            }
            reply.body += "</list></root>";
        } else if (r.target.rfind("/pic/", 0) == 0) {
            // The character after "/pic/" is the channel number: "/pic/2.png" gives 2, while
            // "/pic/html.png" gives 'h' - '0' = 56, which is out of range and gets the error page.
            int k = r.target[5] - '0';
            reply.body = k >= 0 && k < 3 ? Png(kPictureColours[k]) : "<html>404</html>";
        } else {
            reply.status = 404;
            reply.body = "<root><error>no</error></root>";
        }
        return reply;
    }
    // A target nobody has asked for yields 0, because the map's operator[] inserts a zero entry.
    int Count(const std::string& target) {
        std::lock_guard<std::mutex> hold(lock);
        return counts[target];
    }
};

Service* g_service = nullptr;
// The initialiser runs before any test does. Its order matters: the scratch folders come first,
// then the service, and last the settings, which need the host the running server reports.
const bool kPrepared = [] {
    zavo::test::UseScratchXdgFolders();
    g_service = new Service;  // lives until the process ends
    zavo::test::UseScratchSettings("client_api_host = " + g_service->server.Host() + "\n");
    return true;
}();

class GuideWindow : public ::testing::Test {
protected:
    // Queue and workers are shared by the suite's tests. The notifier is set before the workers
    // start, so it is in place for the first request.
    static void SetUpTestSuite() {
        zavo::RequestQueue* queue = GetRequestQueue();
        queue->SetNotifier(&zavo::DefaultWindowNotifier());
        StartRequestWorkers(queue);
    }
    static void TearDownTestSuite() { StopRequestWorkers(GetRequestQueue()); }

    void SetUp() override {
        guide = new CDlgLiveTelecase(&main, main.Handle());
        // Seconds since midnight for 20:15. The served programme runs from 20:00 to 20:30, so the
        // bar stands at 15 of 30 minutes, one half, whatever the real time is.
        guide->SetClockForTesting([] { return 20 * 3600 + 15 * 60; });
        guide->MoveWindow(0, 0, 898, 535);
        main.resize(898, 535);
        main.show();
        guide->ShowWindow(true);
        // Layout passes as the main window makes them, until every picture shows.
        ASSERT_TRUE(zavo::testkit::WaitUntil([&] {
            guide->ReadCategory(1);
            const auto* ch = guide->Model().CurrentChannels();
            if (ch == nullptr || ch->size() != 3)
                return false;
            QImage shot = Grab();
            // Waiting for pixels and not just for the model means download, decoding and painting
            // are done for all three rows before a test body starts. Row 2, for example, is probed
            // at y 65 + 82 + 20 = 167.
            for (int k = 0; k < 3; ++k)
                if (zavo::testkit::ColorDistance(PixelAt(shot, {45, 65 + 41 * k + 20}),
                                                 kPictureColours[k]) >= 30)
                    return false;
            return true;
        }));
    }
    // The guide goes first, while main, its parent and the receiver of its messages, still exists;
    // main is destroyed later with the fixture.
    void TearDown() override { delete guide; }

    QImage Grab() { return zavo::testkit::Grab(guide); }

    MessageRecorder main{{UM_PLAY, UM_PLAYER_KEYS, UM_USAGE_EVENT}};
    CDlgLiveTelecase* guide = nullptr;
};

// Top edge of row n in an unscrolled list: 65 pixels of strip and header, then 41 per row, so row
// 2 starts at 147.
int RowTop(int n) {
    return 65 + 41 * n;
}

TEST_F(GuideWindow, RowsPicturesTabsAndProgressArePainted) {
    QImage shot = Grab();
    // Row backgrounds alternate, 0x13 for even rows and 0x19 for odd ones.
    EXPECT_EQ(PixelAt(shot, {880, RowTop(0) + 3}), QColor(0x13, 0x13, 0x13));
    EXPECT_EQ(PixelAt(shot, {880, RowTop(1) + 3}), QColor(0x19, 0x19, 0x19));
    for (int k = 0; k < 3; ++k)
        EXPECT_LT(
            zavo::testkit::ColorDistance(PixelAt(shot, {45, RowTop(k) + 20}), kPictureColours[k]),
            30)
            << k;
    // Tab 1 of three is current: its fill at origin (898 - 198) / 2 + 66.
    int tab = (898 - 198) / 2 + 66;
    // The origin is 350 and a tab is 66 wide, so x 419 lies in tab 1 and x 353 in tab 0, which is
    // not current.
    EXPECT_EQ(PixelAt(shot, {tab + 3, 27}), QColor(0x10, 0x10, 0x10));
    EXPECT_EQ(PixelAt(shot, {tab - 66 + 3, 27}), QColor(0x13, 0x13, 0x13));
    EXPECT_EQ(PixelAt(shot, {600, 31}), QColor(0x2F, 0x2F, 0x2F));  // header
    // Half of the programme: orange up to x 390, the track after it.
    EXPECT_EQ(PixelAt(shot, {300, RowTop(0) + 37}), QColor(0xEF, 0x8B, 0x00));
    EXPECT_EQ(PixelAt(shot, {500, RowTop(0) + 37}), QColor(0x2F, 0x2F, 0x2F));
    // The channel without a bill: no badge, no bar.
    EXPECT_EQ(PixelAt(shot, {245, RowTop(2) + 20}), QColor(0x13, 0x13, 0x13));
    // Row 0 shows orange at this same x and a badge at 245, so the plain background here means
    // that neither was drawn.
    EXPECT_EQ(PixelAt(shot, {300, RowTop(2) + 37}), QColor(0x13, 0x13, 0x13));
    EXPECT_NE(PixelAt(shot, {245, RowTop(0) + 20}), QColor(0x13, 0x13, 0x13));  // badge
    EXPECT_EQ(PixelAt(shot, {400, 535 - 5}), QColor(0x13, 0x13, 0x13));         // bottom band
}

TEST_F(GuideWindow, HoverAndSelectionOverlayTheirRows) {
    zavo::testkit::MouseMove(guide, {880, RowTop(1) + 10});
    zavo::testkit::ProcessEvents(50);
    QImage hovered = Grab();
    QColor h = PixelAt(hovered, {880, RowTop(1) + 3});
    // Row 1 without an overlay has red 0x19, which is 25; the hover must lift it above 45.
    EXPECT_GT(h.red(), 0x19 + 20);
    EXPECT_EQ(PixelAt(hovered, {880, RowTop(0) + 3}), QColor(0x13, 0x13, 0x13));
    zavo::testkit::MouseDoubleClick(guide, {880, RowTop(1) + 10});
    // The pointer leaves row 1 so that only the selection's overlay remains there to be compared
    // with the hover's.
    zavo::testkit::MouseMove(guide, {880, RowTop(0) + 10});
    zavo::testkit::ProcessEvents(50);
    QColor s = PixelAt(Grab(), {880, RowTop(1) + 3});
    EXPECT_GT(s.red(), h.red());  // the selection is the stronger overlay
}

TEST_F(GuideWindow, ADoubleClickPlaysTheChannelThroughTheMainWindow) {
    // Drops what was recorded while SetUp showed the windows.
    main.Clear();
    zavo::testkit::MouseDoubleClick(guide, {300, RowTop(1) + 10});
    ASSERT_TRUE(zavo::testkit::WaitUntil([&] { return main.entries.size() >= 3; }));
    // The focus taken by the click hands the arrow keys back (UM_PLAYER_KEYS 0) first.
    std::vector<unsigned> order;
    // Key messages with a wParam other than 1 are left out, so the order compared below holds only
    // the one that takes the keys.
    for (const auto& e : main.entries)
        if (e.message != UM_PLAYER_KEYS || e.wParam == 1)
            order.push_back(e.message);
    EXPECT_EQ(order, (std::vector<unsigned>{UM_PLAYER_KEYS, UM_PLAY, UM_USAGE_EVENT}));
    auto play = main.Of(UM_PLAY);
    ASSERT_EQ(play.size(), 1u);
    EXPECT_EQ(play[0].lParam, kPlayKindChannel);
    // The message carries a pointer, not a copy, so the record must still be alive after the click
    // has been handled.
    const auto* record = reinterpret_cast<const ChannelItem*>(play[0].wParam);
    EXPECT_STREQ(record->id, "1");
    // The literal is split because a hex escape takes in all hex digits that follow it and would
    // swallow the 1.
    EXPECT_STREQ(record->title,
                 "\xC6\xB5\xB5\xC0"
                 "1");  // 频道1 in GBK
    EXPECT_EQ(main.Of(UM_USAGE_EVENT)[0].lParam, kUsageClickLive);
}

TEST_F(GuideWindow, EachPictureIsFetchedOnceAndTheCurrentTabAsksNothing) {
    for (int i = 0; i < 5; ++i) guide->ReadCategory(1);
    int tab = (898 - 198) / 2 + 66;
    // Compared with an earlier reading and not with a fixed number, since SetUp and other tests in
    // the same process also ask for this list.
    int before = g_service->Count("/list/1");
    zavo::testkit::Click(guide, {tab + 10, 10});
    // A request that must not happen cannot be waited for, so it gets 200 ms in which to show up.
    zavo::testkit::ProcessEvents(200);
    EXPECT_EQ(g_service->Count("/list/1"), before);
    // The counts last as long as the process, so exactly 1 also means that guides opened by
    // earlier tests caused no second fetch.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(g_service->Count("/pic/" + std::to_string(k) + ".png"), 1) << k;
    zavo::testkit::Click(guide, {tab - 66 + 10, 10});
    ASSERT_TRUE(zavo::testkit::WaitUntil([&] { return g_service->Count("/list/0") >= 2; }));
    EXPECT_EQ(guide->Model().Current(), 0);
}

}  // namespace
