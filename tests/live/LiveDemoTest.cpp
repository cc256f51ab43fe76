// The live tab and the carousel offscreen against the demo service with the real request
// queue: the demo's five categories, category 1's channels with the programme of this slot
// and the next, a one-minute slot moving the guide's "now" on by itself, eight tiles, and
// zavo-live-preview's picture of both.
#include <gtest/gtest.h>

#include <QImage>
#include <QTime>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "CDlgLineLoop.h"
#include "CDlgLiveTelecase.h"
#include "CLiveItemShow.h"
#include "DemoTestService.h"
#include "LayerWindowNotifier.h"
#include "MainWindowMessages.h"
#include "PlayerMessages.h"
#include "RequestQueue.h"
#include "ScratchFolder.h"
#include "StrCoding.h"
#include "WindowTestKit.h"

namespace {

using zavo::demo::test::Keys;
using zavo::demo::test::Service;
using zavo::testkit::MessageRecorder;
using zavo::testkit::PixelAt;
using zavo::testkit::WaitUntil;

const bool kScratch = (zavo::test::UseScratchXdgFolders(), true);

std::u16string U16(const std::string& utf8) {
    return QString::fromStdString(utf8).toStdU16String();
}

int LocalSecondsOfDay() {
    return QTime::currentTime().msecsSinceStartOfDay() / 1000;
}

// What the demo lists for a channel at time t: now name and time, next name and time.
struct Bill {
    std::u16string nowName, nowTime, nextName, nextTime;
    bool operator==(const Bill& o) const {
        return nowName == o.nowName && nowTime == o.nowTime && nextName == o.nextName &&
               nextTime == o.nextTime;
    }
};

Bill DemoBill(const zavo::demo::LiveChannel& ch, std::time_t t) {
    const zavo::demo::DemoCatalogue& cat = Service().Catalogue();
    std::string nowStart, nextStart;
    std::string now = cat.ProgrammeAt(ch, t, &nowStart);
    std::string next = cat.ProgrammeAt(ch, cat.NextSlotStart(t), &nextStart);
    return {U16(now), U16(nowStart), U16(next), U16(nextStart)};
}

Bill ReadBill(const zavo::GuideChannel& c) {
    return {c.nowName, c.nowTime, c.nextName, c.nextTime};
}

void SetProgrammeMinutes(int minutes) {
    auto res = zavo::demo::test::Get(Keys().clientApiHost,
                                     "/demo/faults?programme_minutes=" + std::to_string(minutes));
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200);
}

class LiveDemo : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The windows read the service's host from the settings the demo wrote.
        setenv("ZAVO_SETTINGS", Service().SettingsPath().c_str(), 1);
        zavo::RequestQueue* queue = GetRequestQueue();
        queue->SetNotifier(&zavo::DefaultWindowNotifier());
        StartRequestWorkers(queue);
    }
    static void TearDownTestSuite() { StopRequestWorkers(GetRequestQueue()); }

    // A guide in a recording main window, shown, with category 1's rows and pictures in.
    std::unique_ptr<CDlgLiveTelecase> OpenGuide() {
        auto guide = std::make_unique<CDlgLiveTelecase>(&main, main.Handle());
        guide->MoveWindow(0, 0, 898, 535);
        main.resize(898, 535);
        main.show();
        guide->ShowWindow(true);
        const bool in = WaitUntil(
            [&] {
                guide->ReadCategory(1);  // the main window's layout pass
                const auto* ch = guide->Model().CurrentChannels();
                if (ch == nullptr || ch->empty())
                    return false;
                for (const zavo::GuideChannel& c : *ch)
                    if (!guide->HasPicture(guide->Model().PicturePath(c.pic)))
                        return false;
                return true;
            },
            30000);
        EXPECT_TRUE(in);
        return guide;
    }

    MessageRecorder main{{UM_PLAY, UM_PLAYER_KEYS, UM_USAGE_EVENT}};
};

TEST_F(LiveDemo, FiveTabsAndCategoryOnesChannelsWithThisSlotAndTheNext) {
    const std::time_t before = std::time(nullptr);
    auto guide = OpenGuide();
    const std::time_t after = std::time(nullptr);
    const auto& demo = Service().Catalogue().LiveCategories();
    const zavo::LiveGuideModel& m = guide->Model();
    ASSERT_EQ(m.Tabs().size(), 5u);
    ASSERT_EQ(demo.size(), 5u);
    for (std::size_t i = 0; i < demo.size(); ++i)
        EXPECT_EQ(m.Tabs()[i].category.title, U16(demo[i].title)) << i;
    EXPECT_EQ(m.Current(), 1);

    const auto& channels = *m.CurrentChannels();
    ASSERT_EQ(channels.size(), demo[1].channels.size());
    for (std::size_t k = 0; k < channels.size(); ++k) {
        SCOPED_TRACE(k);
        const zavo::demo::LiveChannel& want = demo[1].channels[k];
        EXPECT_EQ(channels[k].title, U16(want.title));
        EXPECT_EQ(std::string(channels[k].id), std::to_string(want.id));
        // The document was made between before and after: a slot may have ended in between.
        const Bill got = ReadBill(channels[k]);
        EXPECT_TRUE(got == DemoBill(want, before) || got == DemoBill(want, after));
        EXPECT_FALSE(got.nowName.empty());
        EXPECT_NE(got.nowTime, got.nextTime);
    }
    // The demo's slot of 30 minutes gives every row a bar under its now column (unless
    // the slot ended since the document came).
    for (std::size_t k = 0; k < channels.size(); ++k) {
        const int clock = LocalSecondsOfDay();
        if (ReadBill(channels[k]) == DemoBill(demo[1].channels[k], std::time(nullptr))) {
            EXPECT_GE(zavo::ShowProgramme(channels[k], clock).progress, 0.0) << k;
        }
    }

    // A double-click on the second row plays that demo channel.
    main.Clear();
    zavo::testkit::MouseDoubleClick(guide.get(), {300, 65 + 41 + 10});
    ASSERT_TRUE(WaitUntil([&] { return !main.Of(UM_PLAY).empty(); }));
    const auto* record = reinterpret_cast<const ChannelItem*>(main.Of(UM_PLAY)[0].wParam);
    EXPECT_EQ(std::string(record->id), std::to_string(demo[1].channels[1].id));
    std::string title;
    StrCoding().GbkToUtf8(record->title, static_cast<int>(std::strlen(record->title)), title);
    EXPECT_EQ(title, demo[1].channels[1].title);
}

TEST_F(LiveDemo, AOneMinuteSlotMovesTheGuidesNowOnByItself) {
    SetProgrammeMinutes(1);
    auto guide = OpenGuide();
    const zavo::GuideChannel first = guide->Model().CurrentChannels()->at(0);
    const std::u16string shownAtStart = zavo::ShowProgramme(first, LocalSecondsOfDay()).nowTime;
    // The slot ends within a minute: the row shows its next programme as now...
    EXPECT_TRUE(WaitUntil(
        [&] {
            const auto& row = guide->Model().CurrentChannels()->at(0);
            return zavo::ShowProgramme(row, LocalSecondsOfDay()).nowTime != shownAtStart;
        },
        75000));
    // ...and the guide asks for the category again by itself and reads the new bill.
    EXPECT_TRUE(WaitUntil(
        [&] {
            guide->ReadCategory(1);
            return guide->Model().CurrentChannels()->at(0).nowTime != first.nowTime;
        },
        90000));
    SetProgrammeMinutes(30);
}

TEST_F(LiveDemo, TheCarouselShowsEightTilesOfTheDemosChannels) {
    MessageRecorder player{{UM_PLAYER_PLAY_CAROUSEL}};
    CDlgLineLoop carousel(&player, player.Handle(), Keys().clientApiHost);
    carousel.MoveWindow(80, 113, 480, 253);
    player.resize(640, 480);
    player.show();
    carousel.ShowWindow(true);
    ASSERT_TRUE(WaitUntil([&] { return carousel.Loaded(); }, 30000));
    ASSERT_EQ(carousel.Count(), 8);
    // Two channels of each of the first four categories, four tiles in each row.
    const auto& demo = Service().Catalogue().LiveCategories();
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const zavo::demo::LiveChannel& want = demo[i / 2].channels[i % 2];
        EXPECT_EQ(std::string(carousel.Slot(i).id), std::to_string(want.id));
        EXPECT_EQ(carousel.Tile(i)->Title(), QString::fromStdString(want.title));
        EXPECT_TRUE(carousel.Tile(i)->isVisible());
        EXPECT_EQ(carousel.Tile(i)->geometry().topLeft(),
                  QPoint(480 / 4 * (i % 4), i < 4 ? 0 : 253 / 2));
    }
    zavo::testkit::Click(carousel.Tile(5)->GetDlgItem(CLiveItemShow::kButtonId), {38, 38});
    ASSERT_TRUE(WaitUntil([&] { return !player.Of(UM_PLAYER_PLAY_CAROUSEL).empty(); }));
    EXPECT_EQ(player.Of(UM_PLAYER_PLAY_CAROUSEL)[0].wParam,
              reinterpret_cast<zavo::WParam>(&carousel.Slot(5)));
}

TEST(LivePreviewProgram, RendersTheDemosGuideAndTilesToAPicture) {
    zavo::test::ScratchFolder folder;
    const std::string png = folder.File("live.png");
    const char* build = std::getenv("ZAVO_BUILD_DIR");
    const std::string command = "ZAVO_SETTINGS='" + Service().SettingsPath() +
                                "' QT_QPA_PLATFORM=offscreen '" +
                                std::string(build != nullptr ? build : ".") +
                                "/bin/zavo-live-preview' --png '" + png + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    QImage shot;
    ASSERT_TRUE(shot.load(QString::fromStdString(png)));
    // The main window's stand-in above the two players': live ended, video ended.
    ASSERT_EQ(shot.size(), QSize(2 * 640, 535 + 480));
    // Five tabs centred: tab 1, the current one, carries the darker fill.
    const int tab1 = (898 - 5 * 66) / 2 + 66;
    EXPECT_EQ(PixelAt(shot, {tab1 + 3, 27}), QColor(0x10, 0x10, 0x10));
    EXPECT_EQ(PixelAt(shot, {600, 31}), QColor(0x2F, 0x2F, 0x2F));  // the header
    // The first row's bar under its now column (its track, orange from x 240 as it runs).
    EXPECT_NE(PixelAt(shot, {240, 65 + 37}), QColor(0x13, 0x13, 0x13));
    // The first tile's picture in the first player: not the black around it.
    EXPECT_NE(PixelAt(shot, {80 + 42, 535 + 113 + 38}), QColor(0, 0, 0));
    // The second player shows its end-of-play panel: something is drawn over the black.
    int drawn = 0;
    for (int y = 535; y < 535 + 480; y += 4)
        for (int x = 640; x < 1280; x += 4)
            if (PixelAt(shot, {x, y}) != QColor(0, 0, 0))
                ++drawn;
    EXPECT_GT(drawn, 500);
}

}  // namespace
