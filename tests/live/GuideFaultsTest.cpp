// The live tab offscreen with the real request queue against a loopback service that
// misbehaves on demand: 150 channels each with its own picture on its row, a picture
// answered with an error page, a channel list cut or stalled, programme times that give
// no bar, and the keys, wheel and tooltips of the list.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QBuffer>
#include <QImage>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "CDlgLiveTelecase.h"
#include "ControlMessages.h"
#include "Folders.h"
#include "LayerWindowNotifier.h"
#include "MainWindowMessages.h"
#include "RawHttpServer.h"
#include "RequestQueue.h"
#include "ScratchFolder.h"
#include "WindowTestKit.h"

namespace {

using zavo::test::Behaviour;
using zavo::test::RawReply;
using zavo::test::RawRequest;
using zavo::testkit::MessageRecorder;
using zavo::testkit::PixelAt;
using zavo::testkit::WaitUntil;

// The list lies between y 65 and y 511 (kHeight - 24), so 535 - 89 = 446 pixels show rows of 41
// pixels each: ten whole rows and part of an eleventh. The tests below derive their page size and
// scroll limits from these numbers.
constexpr int kWidth = 898, kHeight = 535;
// Rows alternate by index: even rows are painted in kBackground and odd ones in kOddRow, so a
// pixel that equals its row's colour proves that nothing was drawn there.
const QColor kBackground(0x13, 0x13, 0x13), kOddRow(0x19, 0x19, 0x19);
const QColor kOrange(0xEF, 0x8B, 0x00), kTrack(0x2F, 0x2F, 0x2F);
// Channel 0 of each list carries this as its current programme. It has to be too wide for its
// column, since the tooltip test expects the list to cut it.
const std::u16string kLongNow = u"一二三四五六七八九十一二三四五六七八九十廿一廿二廿三";

// A colour of its own for each of up to 150 pictures (blue alone tells them apart).
QColor Colour(int k) {
    // Blue is 60 + k, which runs from 60 to 209 for k below 150, so no two of these colours are
    // equal. Red and green wrap within 40 to 239 and may repeat. For k = 1 the result is (93, 137,
    // 61).
    return QColor(40 + (k * 53) % 200, 40 + (k * 97) % 200, 60 + k);
}

// One flat colour survives scaling and PNG is lossless, so the tests can compare a single pixel in
// the middle of the drawn picture for exact equality.
std::string Png(const QColor& c) {
    QImage image(96, 96, QImage::Format_RGB32);
    image.fill(c);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// Both texts go into the document as they stand, which lets a test send malformed or empty times.
struct Times {
    std::string now, next;
};

// Three categories; category 1 holds `channels` channels with the programme times of
// `times` (cycled), the others two. Every address carries the test's run so that no
// cached file of an earlier test stands in.
struct Service {
    // The mutex is not recursive: Answer, Count, List and Picture each take it, so none of them
    // may be called while a test holds it. Count(List(i)) works because List has released it
    // before Count starts.
    std::mutex lock;  // guards everything below but server
    // Keyed by the whole request path, run number included, so counts of different tests do not
    // mix.
    std::map<std::string, int> counts;
    std::string run = "0";
    int channels = 3;
    std::vector<Times> times{{"20:00", "20:30"}};
    std::set<std::string> htmlFirst;  // pictures answered with an error page at first
    RawReply listFault;               // Answer: the document
    std::map<int, std::string> pngs;
    // Declared last so that the members Answer uses are built before the server can call it, and
    // are destroyed after the server is.
    zavo::test::RawHttpServer server{[this](const RawRequest& r) { return Answer(r); }};

    // The request is counted before the path is looked at, so faulty, stalled and 404 answers
    // count too. A test can therefore wait for the arrival of a request whose answer does not
    // complete.
    RawReply Answer(const RawRequest& r) {
        std::lock_guard<std::mutex> hold(lock);
        int count = ++counts[r.target];
        RawReply reply;
        const std::string host = "http://" + server.Host();
        const std::string list = "/list/" + run + "/";
        const std::string pic = "/pic/" + run + "/";
        if (r.target == "/client/live") {
            reply.body = "<root>";
            for (int i = 0; i < 3; ++i)
                reply.body += "<category><id>" + std::to_string(i) + "</id><title>类" +
                              std::to_string(i) + "</title><url>" + host + list +
                              std::to_string(i) + "</url></category>";
            reply.body += "</root>";
        } else if (r.target.rfind(list, 0) == 0) {
            int category = std::atoi(r.target.c_str() + list.size());
            int n = category == 1 ? channels : 2;
            // The fault is copied first and the body set afterwards, so a cut or stall hits a
            // document that would otherwise be valid. It applies to the list of whichever category
            // is asked for.
            reply = listFault;
            reply.body = "<root><total>1</total><size>1</size><list>";
            for (int k = 0; k < n; ++k) {
                const std::string s = std::to_string(k);
                // times must hold at least one entry, or the modulo divides by zero. With the
                // single default entry each channel gets 20:00 and 20:30.
                const Times& t = times[k % times.size()];
                std::string nowName =
                    k == 0 ? QString::fromStdU16String(kLongNow).toStdString() : "新闻" + s;
                std::string title = k == 2 ? "一个名字非常非常长的电视频道就在这里" : "频道" + s;
                // Picture numbers of category 1 equal the channel index (0 to 149 at most here).
                // The other categories use 500 + 10 * category + k, so category 2 has 520 and 521
                // and shares no address with category 1, which keeps the request counts of its
                // pictures exact.
                reply.body += "<item><title>" + title + "</title><id>" + s + "</id><url>" + host +
                              "/live/" + s + ".ts</url><p2p>p" + s +
                              "</p2p><switch>0</switch><pic>" + host + pic +
                              std::to_string(category == 1 ? k : 500 + 10 * category + k) +
                              ".png</pic><livebill><prog_name_now>" + nowName +
                              "</prog_name_now><prog_time_now>" + t.now +
                              "</prog_time_now><prog_name_next>天气" + s +
                              "</prog_name_next><prog_time_next>" + t.next +
                              "</prog_time_next></livebill></item>";
            }
            reply.body += "</list></root>";
        } else if (r.target.rfind(pic, 0) == 0) {
            // atoi stops at the first character that is no digit, so "37.png" gives 37.
            int k = std::atoi(r.target.c_str() + pic.size());
            // count already includes this request, so 1 means the first one. A second request for
            // the same picture gets the real image.
            if (htmlFirst.count(r.target) != 0 && count == 1) {
                reply.body = "<html><body>busy, try later</body></html>";
            } else {
                // Each picture is encoded once and then served from the map. Numbers of 500 and up
                // wrap into the range Colour can handle, for example 520 % 150 = 70.
                auto& png = pngs[k];
                if (png.empty())
                    png = Png(Colour(k % 150));
                reply.body = png;
            }
        } else {
            reply.status = 404;
            reply.body = "<root><error>no</error></root>";
        }
        return reply;
    }
    // A path that was not requested yet gives 0, since the map creates the missing entry with that
    // value.
    int Count(const std::string& target) {
        std::lock_guard<std::mutex> hold(lock);
        return counts[target];
    }
    std::string List(int i) {
        std::lock_guard<std::mutex> hold(lock);
        return "/list/" + run + "/" + std::to_string(i);
    }
    // This has to give the same text as the pic element written by Answer, because the guide
    // derives the cache file's path from the address.
    std::string Picture(int k) {
        std::lock_guard<std::mutex> hold(lock);
        return "http://" + server.Host() + "/pic/" + run + "/" + std::to_string(k) + ".png";
    }
};

Service* g_service = nullptr;
// The initialiser runs before any test starts. Its order matters: the scratch folders come first
// so that the settings land there, and the service must exist before its host can be written into
// those settings.
const bool kPrepared = [] {
    zavo::test::UseScratchXdgFolders();
    g_service = new Service;  // lives until the process ends
    zavo::test::UseScratchSettings("client_api_host = " + g_service->server.Host() + "\n");
    return true;
}();

// Top edge of row n in window coordinates: 65 pixels of header, then 41 per row, less the scroll
// offset. Row 9 starts at 434 unscrolled and at 65 when scrolled by 369.
int RowTop(int n, double scroll = 0) {
    return static_cast<int>(65 + 41 * n - scroll);
}

class GuideFaults : public ::testing::Test {
protected:
    // The queue and its workers are shared by the whole suite. The notifier is set before the
    // workers start, so it is in place for the first finished request.
    static void SetUpTestSuite() {
        zavo::RequestQueue* queue = GetRequestQueue();
        queue->SetNotifier(&zavo::DefaultWindowNotifier());
        StartRequestWorkers(queue);
    }
    static void TearDownTestSuite() { StopRequestWorkers(GetRequestQueue()); }

    // A new run number gives each test its own list and picture addresses. The channel list files
    // carry the category index but no run number, so they are removed here; otherwise a guide
    // could show the rows of the previous test.
    void SetUp() override {
        static int runs = 0;
        std::lock_guard<std::mutex> hold(g_service->lock);
        g_service->run = std::to_string(++runs);
        g_service->channels = 3;
        g_service->times = {{"20:00", "20:30"}};
        g_service->htmlFirst.clear();
        g_service->listFault = RawReply{};
        for (int i = 0; i < 3; ++i)
            unlink((std::string(GetCacheFolder()) + "LiveChanDetailInfo_" + std::to_string(i))
                       .c_str());
    }
    // Deleting a null pointer does nothing, so a test may destroy the guide itself as long as it
    // sets the member to null.
    void TearDown() override { delete guide; }

    // A shown guide once category 1 has its rows (and, when asked, every picture).
    void Open(bool pictures, bool layoutPasses = true) {
        guide = new CDlgLiveTelecase(&main, main.Handle());
        // The lambda reads the fixture's clock at each call, so a test moves the guide's time by
        // just assigning to clock.
        guide->SetClockForTesting([this] { return clock; });
        guide->MoveWindow(0, 0, kWidth, kHeight);
        main.resize(kWidth, kHeight);
        main.show();
        guide->ShowWindow(true);
        ASSERT_TRUE(WaitUntil(
            [&] {
                // The repeated pass picks up list files as they arrive and asks again for pictures
                // that failed. A test that counts the first request for a failing picture has to
                // turn it off.
                if (layoutPasses)
                    guide->ReadCategory(1);
                const auto* ch = guide->Model().CurrentChannels();
                if (ch == nullptr || static_cast<int>(ch->size()) != g_service->channels)
                    return false;
                if (pictures)
                    for (const zavo::GuideChannel& c : *ch)
                        if (!guide->HasPicture(Path(c.pic)))
                            return false;
                return true;
            },
            30000));
    }
    std::string Path(const char* pic) const { return guide->Model().PicturePath(pic); }
    std::string PicturePath(int k) const { return Path(g_service->Picture(k).c_str()); }
    QImage Grab() { return zavo::testkit::Grab(guide); }
    // The message carries the address of the local float. That works because SendMessage returns
    // after the handler has run; a posted message would find the variable gone.
    void ScrollTo(float pixels) {
        auto* bar = guide->Item<zavo::Window>(CDlgLiveTelecase::kVerticalBarId);
        ASSERT_NE(bar, nullptr);
        guide->SendMessage(UM_SCROLLBAR2_POSITION, reinterpret_cast<zavo::WParam>(&pixels),
                           static_cast<zavo::LParam>(bar->Handle()));
    }

    MessageRecorder main{{UM_PLAY, UM_PLAYER_KEYS, UM_USAGE_EVENT}};
    CDlgLiveTelecase* guide = nullptr;
    // Seconds since midnight: 20:15 is 72900, half way through the default programme from 20:00 to
    // 20:30.
    int clock = 20 * 3600 + 15 * 60;
};

TEST_F(GuideFaults, OneHundredFiftyChannelsEachShowTheirOwnPicture) {
    g_service->channels = 150;
    Open(true);
    std::set<int> checked;
    // 150 rows take 6150 pixels and 446 are visible, so the largest offset is 5704.
    const int maxScroll = 41 * 150 - (kHeight - 89);
    // Each step moves nine rows (369 pixels) while ten fit, so the views overlap and no row is cut
    // in all of them. The min makes the last step land exactly on maxScroll, which the exit test
    // below relies on.
    for (int scroll = 0;; scroll = std::min(scroll + 41 * 9, maxScroll)) {
        ScrollTo(static_cast<float>(scroll));
        ASSERT_EQ(guide->Model().ListScroll(), scroll);
        QImage shot = Grab();
        for (int n = 0; n < 150; ++n) {
            int top = RowTop(n, scroll);
            if (top + 5 < 65 || top + 35 > kHeight - 24)
                continue;  // the picture is not wholly in the list area
            ASSERT_EQ(PixelAt(shot, {45, top + 20}), Colour(n)) << n;
            checked.insert(n);
        }
        if (scroll == maxScroll)
            break;
    }
    // Guards against a loop that passes because it skipped rows: each of the 150 must have been
    // compared at least once.
    EXPECT_EQ(checked.size(), 150u);
    // A sample of five pictures (0, 37, 74, 111 and 148). One request each shows that neither the
    // repeated layout passes nor the scrolling fetched them again.
    for (int k = 0; k < 150; k += 37)
        EXPECT_EQ(g_service->Count("/pic/" + g_service->run + "/" + std::to_string(k) + ".png"), 1)
            << k;
}

TEST_F(GuideFaults, APictureAnsweredWithAnErrorPageIsDeletedAndFetchedLater) {
    const std::string target = "/pic/" + g_service->run + "/1.png";
    g_service->htmlFirst.insert(target);
    // No layout passes: only the channels' notice reads the category and asks once.
    Open(false, false);
    const std::string path = PicturePath(1);
    // The count rises when the request arrives, before the guide has handled the answer. Waiting
    // for the pending mark to clear as well makes sure the checks below see the rejected picture
    // and not one still on its way.
    ASSERT_TRUE(WaitUntil([&] {
        return g_service->Count(target) == 1 && !guide->Model().PicturePending(path) &&
               guide->HasPicture(PicturePath(0)) && guide->HasPicture(PicturePath(2));
    }));
    EXPECT_FALSE(guide->HasPicture(path));
    EXPECT_FALSE(zavo::test::FileExists(path));  // the error page is not kept
    EXPECT_EQ(PixelAt(Grab(), {45, RowTop(1) + 20}), kOddRow);
    // The next layout pass asks again, and the picture comes.
    guide->ReadCategory(1);
    ASSERT_TRUE(WaitUntil([&] { return guide->HasPicture(path); }));
    EXPECT_EQ(g_service->Count(target), 2);
    EXPECT_EQ(PixelAt(Grab(), {45, RowTop(1) + 20}), Colour(1));
}

TEST_F(GuideFaults, ACutOrStalledChannelListKeepsTheRows) {
    Open(true);
    const std::string list = g_service->List(1);
    for (Behaviour fault : {Behaviour::CloseAtFraction, Behaviour::StallAfterHeaders}) {
        SCOPED_TRACE(static_cast<int>(fault));
        {
            // The inner scope releases the lock before Count is called below; holding it longer
            // would deadlock.
            std::lock_guard<std::mutex> hold(g_service->lock);
            g_service->listFault.behaviour = fault;
            g_service->listFault.fraction = 0.5;
        }
        // Opening the guide already asked for this list, so the test compares with the count so
        // far and not with a fixed number.
        int before = g_service->Count(list);
        zavo::testkit::KeyPress(guide, Qt::Key_F5);  // asks for category 1 again
        ASSERT_TRUE(WaitUntil([&] { return g_service->Count(list) == before + 1; }));
        // Layout passes read whatever the answer left while it comes or stalls.
        for (int i = 0; i < 10; ++i) {
            zavo::testkit::ProcessEvents(50);
            guide->ReadCategory(1);
        }
        ASSERT_EQ(guide->Model().CurrentChannels()->size(), 3u);
        QImage shot = Grab();
        for (int k = 0; k < 3; ++k) EXPECT_EQ(PixelAt(shot, {45, RowTop(k) + 20}), Colour(k)) << k;
    }
    // Closing while the request still stalls returns: the guide waits on no transfer.
    delete guide;
    // Keeps TearDown from deleting the guide a second time.
    guide = nullptr;
}

TEST_F(GuideFaults, TimesThatDoNotParseOrAreEqualDrawNoBarAndMidnightDoes) {
    // The entries match rows 0 to 5: a programme over midnight, equal times, an impossible hour
    // and minute, a time with seconds, one with a date, and empty texts. The channel count below
    // must stay at six so that each entry gets one row.
    g_service->times = {{"23:30", "00:30"},
                        {"20:30", "20:30"},
                        {"25:99", "20:30"},
                        {"20:30:00", "21:00"},
                        {"2013-11-30 20:30", "21:00"},
                        {"", ""}};
    g_service->channels = 6;
    clock = 15 * 60;  // 00:15: three quarters of the programme from 23:30 to 00:30
    Open(true);
    QImage shot = Grab();
    // 00:15 counts as 24:15 here, so 45 of 60 minutes have passed. The filled part must then reach
    // past x 440 and end before x 490, where the track still shows.
    EXPECT_EQ(PixelAt(shot, {240 + 200, RowTop(0) + 37}), kOrange);
    EXPECT_EQ(PixelAt(shot, {240 + 250, RowTop(0) + 37}), kTrack);
    for (int n = 1; n < 6; ++n) {
        SCOPED_TRACE(n);
        QColor row = n % 2 == 0 ? kBackground : kOddRow;
        EXPECT_EQ(PixelAt(shot, {300, RowTop(n) + 37}), row);
        EXPECT_EQ(PixelAt(shot, {500, RowTop(n) + 37}), row);
    }
    // A row without a bar keeps its badge and texts.
    EXPECT_NE(PixelAt(shot, {245, RowTop(1) + 20}), kOddRow);
}

TEST_F(GuideFaults, KeysMoveTheSelectionPlayAndChangeTheCategory) {
    g_service->channels = 40;
    Open(false);
    // The click near the right edge must not select row 3: the first Down below is expected to
    // give row 0.
    zavo::testkit::Click(guide, {880, RowTop(3) + 10});  // takes the focus
    ASSERT_TRUE(WaitUntil([&] { return !main.Of(UM_PLAYER_KEYS).empty(); }));
    EXPECT_EQ(main.Of(UM_PLAYER_KEYS)[0].wParam, 0u);  // the arrows leave the player alone
    main.Clear();
    const zavo::LiveGuideModel& m = guide->Model();
    // 446 / 41 rounds down to 10 whole rows.
    const int page = (kHeight - 89) / 41;
    // Each step starts from the row the previous one left. PageDown goes from 0 to 10, Up to 9,
    // and PageUp from 9 stops at 0 instead of going negative.
    const struct {
        int key;
        int selected;
    } kSteps[] = {{Qt::Key_Down, 0},   {Qt::Key_Down, 1},        {Qt::Key_End, 39},
                  {Qt::Key_Home, 0},   {Qt::Key_PageDown, page}, {Qt::Key_Up, page - 1},
                  {Qt::Key_PageUp, 0}, {Qt::Key_PageDown, page}};
    for (const auto& s : kSteps) {
        zavo::testkit::KeyPress(guide, s.key);
        EXPECT_EQ(m.Selected(), s.selected) << s.key;
        // The selection is in view.
        EXPECT_LE(m.ListScroll(), 41.0 * s.selected);
        // Together with the check above, the row's top and bottom must both be visible. Row 39
        // ends at pixel 1640, so the offset has to be at least 1194.
        EXPECT_GE(m.ListScroll() + (kHeight - 89), 41.0 * (s.selected + 1));
    }
    zavo::testkit::KeyPress(guide, Qt::Key_End);
    EXPECT_GT(m.ListScroll(), 0);
    zavo::testkit::KeyPress(guide, Qt::Key_Up);
    zavo::testkit::KeyPress(guide, Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return main.Of(UM_PLAY).size() == 1; }));
    // End then Up selects row 38, and the service uses the row index as channel id. The message
    // holds a pointer to the record, not a copy, so it is read while the guide still exists.
    EXPECT_STREQ(reinterpret_cast<const ChannelItem*>(main.Of(UM_PLAY)[0].wParam)->id, "38");

    int before = g_service->Count(g_service->List(2));
    zavo::testkit::KeyPress(guide, Qt::Key_Right);
    EXPECT_EQ(m.Current(), 2);
    EXPECT_EQ(m.ListScroll(), 0);
    ASSERT_TRUE(WaitUntil([&] { return g_service->Count(g_service->List(2)) == before + 1; }));
    zavo::testkit::KeyPress(guide, Qt::Key_Right);  // the last tab stays
    EXPECT_EQ(m.Current(), 2);
    before = g_service->Count(g_service->List(1));
    zavo::testkit::KeyPress(guide, Qt::Key_Left);  // back on category 1, asked again
    EXPECT_EQ(m.Current(), 1);
    ASSERT_TRUE(WaitUntil([&] { return g_service->Count(g_service->List(1)) == before + 1; }));
    zavo::testkit::KeyPress(guide, Qt::Key_F5);
    // Two more than before: one request from Left and one from F5.
    ASSERT_TRUE(WaitUntil([&] { return g_service->Count(g_service->List(1)) == before + 2; }));
}

TEST_F(GuideFaults, TheWheelScrollsTheListOnlyOverTheRows) {
    g_service->channels = 40;
    Open(false);
    const zavo::LiveGuideModel& m = guide->Model();
    zavo::testkit::Wheel(guide, {300, kHeight - 10}, -120);  // the bottom band
    zavo::testkit::Wheel(guide, {300, 40}, -120);            // the header
    // Gives a wrongly accepted wheel event time to take effect before the offset is checked.
    zavo::testkit::ProcessEvents(50);
    EXPECT_EQ(m.ListScroll(), 0);
    zavo::testkit::Wheel(guide, {300, 200}, -120);
    ASSERT_TRUE(WaitUntil([&] { return m.ListScroll() > 0; }));
    // The offset is just a reference for the direction; the test does not depend on how far one
    // notch scrolls.
    double one = m.ListScroll();
    zavo::testkit::Wheel(guide, {300, 200}, 120);
    ASSERT_TRUE(WaitUntil([&] { return m.ListScroll() < one; }));
}

TEST_F(GuideFaults, TooltipsGiveTheWholeNameWhereItIsCut) {
    Open(false);
    zavo::testkit::MouseMove(guide, {300, RowTop(0) + 10});  // the cut now name
    EXPECT_EQ(guide->toolTip().toStdU16String(), kLongNow);
    zavo::testkit::MouseMove(guide, {600, RowTop(0) + 10});  // the whole next name
    EXPECT_TRUE(guide->toolTip().isEmpty());
    zavo::testkit::MouseMove(guide, {300, RowTop(1) + 10});  // a short now name
    EXPECT_TRUE(guide->toolTip().isEmpty());
    zavo::testkit::MouseMove(guide, {100, RowTop(2) + 10});  // a name wider than its column
    EXPECT_EQ(guide->toolTip(), QString("一个名字非常非常长的电视频道就在这里"));
    zavo::testkit::MouseMove(guide, {100, RowTop(1) + 10});
    EXPECT_TRUE(guide->toolTip().isEmpty());
    // Once the next programme began, row 0 shows it (a short name) as now: no tooltip.
    clock = 20 * 3600 + 31 * 60;
    zavo::testkit::MouseMove(guide, {300, RowTop(0) + 10});
    EXPECT_TRUE(guide->toolTip().isEmpty());
}

TEST_F(GuideFaults, TheProgressTimerRunsOnlyWhileTheTabIsShown) {
    Open(false);
    EXPECT_EQ(guide->TimerPeriod(CDlgLiveTelecase::kProgressTimer), CDlgLiveTelecase::kProgressMs);
    guide->ShowWindow(false);
    // -1 is what TimerPeriod gives for a timer that is not running.
    EXPECT_EQ(guide->TimerPeriod(CDlgLiveTelecase::kProgressTimer), -1);
    guide->ShowWindow(true);
    EXPECT_EQ(guide->TimerPeriod(CDlgLiveTelecase::kProgressTimer), CDlgLiveTelecase::kProgressMs);
}

}  // namespace
