// The player window against the demo service started here (its settings file
// read as the process's own), offscreen with the real engine: requests the
// service or the machine cannot serve end on the failure screen and never on
// another file, and a live channel whose connection drops buffers, then plays
// on or fails.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <unistd.h>

#include <QImage>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BoundedCopy.h"
#include "CDlgPlayer.h"
#include "CPlayerDlg.h"
#include "CPlayerEngine.h"
#include "DemoService.h"
#include "MediaSamples.h"
#include "MediaTypes.h"
#include "PlaybackSession.h"
#include "PlayerMessages.h"
#include "RelayControl.h"
#include "ScratchFolder.h"
#include "ServiceSettings.h"
#include "SourceServices.h"
#include "UdpResponder.h"
#include "WindowTestKit.h"

namespace zavo {
namespace {

using testkit::WaitUntil;

const std::string& g_xdg = test::UseScratchXdgFolders();

std::string BuildDir() {
    const char* b = std::getenv("ZAVO_BUILD_DIR");
    return b && *b ? b : ".";
}

// One demo service for the whole program: the process reads its settings once.
class DemoEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        scratch = new test::ScratchFolder;
        demo::DemoOptions o;
        o.dataDir = scratch->File("demo");
        o.mediaDir = BuildDir() + "/demo-test-media";
        o.address = "127.0.0.1";
        o.portBase = 0;
        service = new demo::DemoService(o);
        std::string error;
        ASSERT_TRUE(service->Start(&error)) << error;
        // The process's settings are the demo's (nothing has read them yet).
        setenv("ZAVO_SETTINGS", service->SettingsPath().c_str(), 1);
        ASSERT_EQ(Settings().clientApiHost, service->ClientSettings().clientApiHost);
        // A relay launched by the player reads the same media.
        ASSERT_EQ(symlink(o.mediaDir.c_str(), scratch->File("media").c_str()), 0);
        setenv("ZAVO_RELAY_DATA", scratch->Path().c_str(), 1);
        relayBefore = FindProcess("/proc", kRelayProgramName);
    }
    void TearDown() override {
        // A relay this program launched (it reads this program's data) is
        // stopped by its id; another's is left alone.
        const pid_t relay = FindProcess("/proc", kRelayProgramName);
        if (relay > 0 && LaunchedHere(relay))
            kill(relay, SIGTERM);
        delete service;
        service = nullptr;
        delete scratch;
        scratch = nullptr;
    }

    static bool LaunchedHere(pid_t pid) {
        std::ifstream in("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
        const std::string mark = "ZAVO_RELAY_DATA=" + scratch->Path();
        for (std::string entry; std::getline(in, entry, '\0');)
            if (entry == mark)
                return true;
        return false;
    }

    static test::ScratchFolder* scratch;
    static demo::DemoService* service;
    static pid_t relayBefore;
};

test::ScratchFolder* DemoEnvironment::scratch = nullptr;
demo::DemoService* DemoEnvironment::service = nullptr;
pid_t DemoEnvironment::relayBefore = 0;

const ::testing::Environment* const g_demo =
    ::testing::AddGlobalTestEnvironment(new DemoEnvironment());

class PlayerDemoTest : public ::testing::Test {
public:
    PlayerDemoTest() {
        PlayerHost host;
        host.notice = [this](const std::string& text) { notices.push_back(text); };
        host.inhibit = [](bool) {};
        host.chooseFile = [this] { return chosenFile; };
        host.marquee = false;
        host.prerollMs = 10;  // the stand-in advertisement ends at once
        player = std::make_unique<CDlgPlayer>(nullptr, host);
        player->resize(640, 480);
        player->show();
        WaitUntil([this] { return player->VideoArea()->width() == 640; }, 2000);
    }

    static std::string MediaUrl(const std::string& path) {
        return "http://" + DemoEnvironment::service->MediaHost() + path;
    }
    static std::string ProtectedFilmUrl() {
        for (const demo::Film& f : DemoEnvironment::service->Catalogue().Films()) {
            const demo::VodCategory* c = DemoEnvironment::service->Catalogue().CategoryOfVideo(f.id);
            if (c && c->guarded)
                return MediaUrl("/vod/sec/" + std::to_string(f.id) + ".mp4");
        }
        return {};
    }
    static bool AskApi(const std::string& target) {
        const std::string& host = DemoEnvironment::service->ClientSettings().clientApiHost;
        httplib::Client client("http://" + host);
        client.set_connection_timeout(5);
        client.set_read_timeout(10);
        auto res = client.Get(target);
        return res && res->status == 200;
    }
    QImage VideoPicture() { return testkit::Grab(player->VideoArea()); }

    std::vector<std::string> notices;
    std::string chosenFile;
    std::unique_ptr<CDlgPlayer> player;
};


ChannelItem Channel(const std::string& url, const std::string& relayName) {
    ChannelItem c{};
    CopyText(c.id, "2002");
    CopyText(c.title, "News");
    CopyText(c.url, url.c_str());
    CopyText(c.p2p, relayName.c_str());
    c.switchMode = relayName.empty() ? 0 : 1;
    return c;
}

PlayItem Video(const std::string& url, int islocal = 0) {
    PlayItem v{};
    CopyText(v.id, "4001");
    CopyText(v.title, "Film");
    CopyText(v.url, url.c_str());
    v.islocal = islocal;
    return v;
}

// One bad request per row: it ends on the failure screen, no picture ever shows.
struct BadRow {
    const char* what;
    std::function<bool(PlayerDemoTest&, CDlgPlayer&)> request;
};

class BadInputTest : public PlayerDemoTest, public ::testing::WithParamInterface<BadRow> {
public:
    test::ScratchFolder files;
};

TEST_P(BadInputTest, EndsOnTheFailureScreen) {
    ASSERT_TRUE(GetParam().request(*this, *player));
    ASSERT_TRUE(WaitUntil([this] { return player->IsPaneVisible(PlayerPane::Failure); }, 20000));
    // The screen stays, and nothing else was opened in the request's place.
    testkit::ProcessEvents(1500);
    EXPECT_TRUE(player->IsPaneVisible(PlayerPane::Failure));
    EXPECT_FALSE(player->Session().FirstPictureSeen());
    EXPECT_NE(player->Engine().GetState(), kPlayerPlaying);
    EXPECT_TRUE(notices.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Requests, BadInputTest,
    ::testing::Values(
        BadRow{"relay answers 404",
               [](PlayerDemoTest&, CDlgPlayer& p) {
                   return p.Session().PlayChannel(Channel("", "zvlive-none"));
               }},
        BadRow{"refused address",
               [](PlayerDemoTest&, CDlgPlayer& p) {
                   const int port = test::FreeLoopbackPort();
                   return p.Session().PlayVideo(
                       Video("http://127.0.0.1:" + std::to_string(port) + "/vod/open/3016.mp4"));
               }},
        BadRow{"protected film unsigned 403",
               [](PlayerDemoTest& t, CDlgPlayer& p) {
                   const std::string url = t.ProtectedFilmUrl();
                   return !url.empty() && p.Session().PlayAddress(url);
               }},
        BadRow{"not a media file",
               [](PlayerDemoTest& t, CDlgPlayer& p) {
                   const std::string path = static_cast<BadInputTest&>(t).files.File("notes.mp4");
                   test::WriteFile(path, "these are notes, not a film\n");
                   return p.Session().PlayAddress(path);
               }},
        BadRow{"missing path",
               [](PlayerDemoTest& t, CDlgPlayer& p) {
                   return p.Session().PlayAddress(
                       static_cast<BadInputTest&>(t).files.File("gone.mp4"));
               }},
        BadRow{"name the code page cannot hold",
               [](PlayerDemoTest& t, CDlgPlayer& p) {
                   auto& self = static_cast<BadInputTest&>(t);
                   // "clip?.mp4" is a real film: the name cut to GBK must not reach it.
                   const std::string film = test::SamplePath(test::Sample::kAvMp4);
                   if (film.empty() ||
                       symlink(film.c_str(), self.files.File("clip?.mp4").c_str()) != 0)
                       return false;
                   self.chosenFile = self.files.File("clip\xF0\x9F\x8E\xAC.mp4");
                   p.SendMessage(UM_PLAYER_COMMAND, kPlayerCommandOpenFile, 0);
                   return true;
               }}),
    [](const auto& info) {
        std::string name;
        for (const char* c = info.param.what; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

TEST_F(PlayerDemoTest, ProtectedFilmPlaysSignedAndResumes) {
    const std::string url = ProtectedFilmUrl();
    ASSERT_FALSE(url.empty());
    // The guard list names "/vod/sec/" once the player's worker has read it.
    ASSERT_TRUE(
        WaitUntil([this] { return player->Sources().Guards().Snapshot() != nullptr; }, 10000));
    PlayItem film = Video(url);
    film.memorytime = 4000;
    ASSERT_TRUE(player->Session().PlayVideo(film));
    // The stand-in advertisement, then the film from its stored position.
    ASSERT_TRUE(WaitUntil([this] { return player->Session().FirstPictureSeen(); }, 30000));
    ASSERT_TRUE(WaitUntil([this] { return player->Engine().GetCurTime() >= 4000; }, 10000))
        << player->Engine().GetCurTime();
    EXPECT_FALSE(player->IsPaneVisible(PlayerPane::Failure));
    EXPECT_GT(player->Engine().GetAllTime(), 4000);
}

TEST_F(PlayerDemoTest, RelayedChannelShowsTheAdvertisementThenThePicture) {
    ASSERT_TRUE(player->Session().PlayChannel(Channel("", "zvlive-2003")));
    // A relay_worker of another program, running before this one and not
    // serving the fixed address, is taken for the relay and refuses.
    if (player->IsPaneVisible(PlayerPane::Failure) &&
        FindProcess("/proc", kRelayProgramName) > 0 && DemoEnvironment::relayBefore > 0)
        GTEST_SKIP() << "another relay_worker holds this machine's relay";
    EXPECT_EQ(player->Session().PrerollCounter(), 1);
    ASSERT_TRUE(WaitUntil([this] { return player->Session().FirstPictureSeen(); }, 30000));
    EXPECT_EQ(player->Session().PrerollCounter(), 0);
    EXPECT_FALSE(player->IsPaneVisible(PlayerPane::Advertisement));
    EXPECT_FALSE(player->IsPaneVisible(PlayerPane::Failure));
}

TEST_F(PlayerDemoTest, DroppedLiveConnectionBuffersThenPlaysOnOrFails) {
    ASSERT_TRUE(player->Session().PlayChannel(Channel(MediaUrl("/live/2001.ts"), "")));
    ASSERT_TRUE(WaitUntil(
        [this] {
            return player->Session().FirstPictureSeen() &&
                   player->Engine().GetState() == kPlayerPlaying;
        },
        30000));
    ASSERT_TRUE(AskApi("/demo/faults?live_drop=now"));
    // The engine notices the drop and buffers while it reconnects.
    bool buffered = false;
    WaitUntil(
        [&] {
            buffered = buffered || player->Engine().GetState() == kPlayerBuffering;
            return buffered;
        },
        15000);
    EXPECT_TRUE(buffered);
    // Then the picture moves again, or the failure screen shows.
    bool moving = false;
    ASSERT_TRUE(WaitUntil(
        [&] {
            if (player->IsPaneVisible(PlayerPane::Failure))
                return true;
            if (player->Engine().GetState() != kPlayerPlaying)
                return false;
            const QImage before = VideoPicture();
            testkit::ProcessEvents(400);
            moving = VideoPicture() != before;
            return moving;
        },
        30000));
    EXPECT_TRUE(moving || player->IsPaneVisible(PlayerPane::Failure));
}

}  // namespace
}  // namespace zavo
