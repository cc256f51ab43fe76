// The end-of-play panel in the player against the program's demo service
// (its settings file read as the process's own), offscreen with the real
// engine: an episode plays to its end, the play list has nothing after it,
// the panel shows that episode's related videos, and a press plays the next
// episode.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <memory>
#include <string>

#include "BoundedCopy.h"
#include "CDlgPlayEndRec.h"
#include "CDlgPlayer.h"
#include "CPlayerEngine.h"
#include "DemoTestService.h"
#include "FilmListMessages.h"
#include "LayerWindowNotifier.h"
#include "MainWindowMessages.h"
#include "PlaybackSession.h"
#include "RequestQueue.h"
#include "ScratchFolder.h"
#include "ServiceSettings.h"
#include "WindowTestKit.h"

namespace zavo {
namespace {

using testkit::WaitUntil;

constexpr int kWaitMs = 60000;  // the first picture and the film's end under load

const std::string& g_xdg = test::UseScratchXdgFolders();

// The program's demo service (DemoTestService.h), whose settings file the process reads as
// its own; nothing has read the settings before.
class DemoEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        service = &demo::test::Service();
        setenv("ZAVO_SETTINGS", service->SettingsPath().c_str(), 1);
        ASSERT_EQ(Settings().clientApiHost, service->ClientSettings().clientApiHost);
        RequestQueue* queue = GetRequestQueue();
        queue->SetNotifier(&DefaultWindowNotifier());
        StartRequestWorkers(queue);
    }
    void TearDown() override { StopRequestWorkers(GetRequestQueue()); }

    static demo::DemoService* service;
};

demo::DemoService* DemoEnvironment::service = nullptr;

const ::testing::Environment* const g_demo =
    ::testing::AddGlobalTestEnvironment(new DemoEnvironment());

// The play list with nothing after the item: an ended item asks the main
// window for the end-of-play panel, which shows it as the main window does.
class StandInLibrary : public Window {
public:
    explicit StandInLibrary(CDlgPlayer** player) {
        On(UM_PLAYLIST_ENDED, [player] {
            if (*player)
                (*player)->ShowPane(PlayerPane::EndPanel, true);
            return 0;
        });
    }
};

TEST(EndPanelDemo, AnEpisodesEndShowsItsRelatedVideosAndAPressPlaysTheNext) {
    testkit::MessageRecorder main({UM_PLAY, UM_SHOW_INFO_PAGE, UM_USAGE_EVENT, UM_PLAYER_KEYS});
    CDlgPlayer* raw = nullptr;
    StandInLibrary library(&raw);
    PlayerHost host;
    host.mainWindow = main.Handle();
    host.library = library.Handle();
    host.notice = [](const std::string&) {};
    host.inhibit = [](bool) {};
    host.marquee = false;
    host.prerollMs = 10;  // the stand-in advertisement ends at once
    auto player = std::make_unique<CDlgPlayer>(nullptr, host);
    raw = player.get();
    player->resize(1024, 768);
    player->show();
    auto* panel = dynamic_cast<CDlgPlayEndRec*>(player->Pane(PlayerPane::EndPanel));
    ASSERT_NE(panel, nullptr);
    // The general list came while nothing played.
    ASSERT_TRUE(WaitUntil([panel] { return panel->Model().ItemCount() == 7; }, kWaitMs));

    // An episode of an open category with two after it.
    const demo::DemoCatalogue& catalogue = DemoEnvironment::service->Catalogue();
    const demo::Series* series = nullptr;
    for (const demo::Series& s : catalogue.AllSeries()) {
        const demo::VodCategory* c = catalogue.CategoryOfVideo(s.episodes.front().id);
        if (s.episodes.size() >= 3 && c && !c->guarded) {
            series = &s;
            break;
        }
    }
    ASSERT_NE(series, nullptr);
    const demo::Episode& episode = series->episodes[0];
    PlayItem video{};
    CopyText(video.id, std::to_string(episode.id).c_str());
    CopyText(video.title, "episode");
    CopyText(video.url, ("http://" + DemoEnvironment::service->MediaHost() + "/vod/open/" +
                         std::to_string(episode.id) + ".mp4")
                            .c_str());
    ASSERT_TRUE(player->Session().PlayVideo(video));
    ASSERT_TRUE(WaitUntil(
        [&] {
            const PlaybackSession& s = player->Session();
            return s.FirstPictureSeen() && s.PrerollCounter() == 0;
        },
        kWaitMs));
    // Its related videos arrive while it plays; the general list stays hidden with the panel.
    ASSERT_TRUE(WaitUntil(
        [panel] { return panel->Model().ShownList() == PlayEndRecModel::Shown::Related; },
        kWaitMs));
    EXPECT_EQ(std::string(panel->Model().ShownItems()[0].id),
              std::to_string(series->episodes[1].id));
    EXPECT_TRUE(panel->isHidden());

    // Close to the end, then the end itself.
    const int length = player->Engine().GetAllTime();
    ASSERT_GT(length, 3000);
    player->Engine().SeekTime(length - 1500);
    ASSERT_TRUE(WaitUntil([panel] { return panel->isVisible(); }, kWaitMs));
    EXPECT_EQ(panel->geometry(), QRect(328, 89, 968, 551));
    // The first related video's picture is painted in its row.
    ASSERT_TRUE(WaitUntil(
        [panel] {
            const EndRecItem& first = panel->Model().ShownItems()[0];
            return panel->HasPicture(first.picturePath);
        },
        kWaitMs));
    const QImage shot = testkit::Grab(panel);
    EXPECT_GT(testkit::ColorDistance(testkit::PixelAt(shot, QPoint(94, 112)), Qt::black), 10);

    main.Clear();
    testkit::MousePress(panel, QPoint(94, 112));
    ASSERT_TRUE(WaitUntil([&main] { return main.entries.size() >= 4; }, 5000));
    EXPECT_EQ(main.Messages(), (std::vector<unsigned>{UM_PLAYER_KEYS, UM_PLAY, UM_SHOW_INFO_PAGE,
                                                      UM_USAGE_EVENT}));
    const auto* record = reinterpret_cast<const PlayItem*>(main.entries[1].wParam);
    EXPECT_EQ(std::string(record->id), std::to_string(series->episodes[1].id));
    EXPECT_NE(std::string(record->url).find("/vod/"), std::string::npos);
    player->Session().StopPlayback(false, false);
    raw = nullptr;
    player.reset();
}

}  // namespace
}  // namespace zavo
