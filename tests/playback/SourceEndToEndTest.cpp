// Resolution against the demo service as a whole: its time server sets the
// service clock, its guard document marks the protected films, the client's
// signed address of a "/vod/sec/" film is served and played by the engine,
// and the same address with a changed digest is refused.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "AddressSigner.h"
#include "BoundedCopy.h"
#include "CPlayer.h"
#include "DemoService.h"
#include "GuardList.h"
#include "RelayControl.h"
#include "ScratchFolder.h"
#include "ServiceClock.h"
#include "SourceResolver.h"
#include "TimeServerQuery.h"

namespace zavo {
namespace {

std::string BuildDir() {
    const char* b = std::getenv("ZAVO_BUILD_DIR");
    return b && *b ? b : ".";
}

class Demo : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        scratch_ = new test::ScratchFolder;
        demo::DemoOptions o;
        o.dataDir = scratch_->File("demo");
        o.mediaDir = BuildDir() + "/demo-test-media";
        o.address = "127.0.0.1";
        o.portBase = 0;
        o.maxLiveConnections = 2;
        service_ = new demo::DemoService(o);
        std::string error;
        ASSERT_TRUE(service_->Start(&error)) << error;
    }
    static void TearDownTestSuite() {
        delete service_;
        service_ = nullptr;
        delete scratch_;
        scratch_ = nullptr;
    }

    static const ServiceSettings& Keys() { return service_->ClientSettings(); }

    // A film of a protected category, at its plain address.
    static std::string GuardedFilmUrl() {
        for (const demo::Film& f : service_->Catalogue().Films()) {
            const demo::VodCategory* c = service_->Catalogue().CategoryOfVideo(f.id);
            if (c && c->guarded)
                return "http://" + service_->MediaHost() + "/vod/sec/" + std::to_string(f.id) +
                       ".mp4";
        }
        return {};
    }

    static int Status(const std::string& url) {
        const std::size_t slash = url.find('/', 7);
        httplib::Client client("http://" + url.substr(7, slash - 7));
        client.set_connection_timeout(5);
        client.set_read_timeout(10);
        auto res = client.Get(url.substr(slash));
        return res ? res->status : -1;
    }

    static test::ScratchFolder* scratch_;
    static demo::DemoService* service_;
};

test::ScratchFolder* Demo::scratch_ = nullptr;
demo::DemoService* Demo::service_ = nullptr;

std::int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void NoVideo(const std::uint8_t**, int, int, int*, void*) {}
void NoAudio(const std::uint8_t*, int, void*) {}
std::uint32_t Rgb(std::uint32_t, void*) {
    return kPixelRgb24;
}
void NoPicture(Bitmap&, void*) {}

TEST_F(Demo, ASignedProtectedFilmIsServedAndPlays) {
    const ServiceSettings keys = Keys();
    // The service clock from the demo's time server, primed by the guard worker.
    TimeQueryOutcome outcome = TimeQueryOutcome::NoReply;
    ServiceClock clock(
        [&] {
            TimeQueryResult r = QueryTimeServerChecked({keys.timeServer, 3000});
            outcome = r.outcome;
            return r.seconds;
        },
        &SteadyMs, [] { return static_cast<std::int64_t>(std::time(nullptr)); });
    GuardList guards;
    guards.Start(
        scratch_->File("2026122112_AntiTheftCategory"), [&] { clock.Prime(); }, keys.clientApiHost);
    guards.Join();
    EXPECT_EQ(outcome, TimeQueryOutcome::Answered);
    ASSERT_TRUE(clock.Primed());
    ASSERT_NE(guards.Snapshot(), nullptr);
    EXPECT_EQ(*guards.Snapshot(), std::vector<std::string>{"/vod/sec/"});

    AddressSigner signer(keys, [&] { return clock.GetServerTime(); });
    RelayControl relay;
    SourceResolver resolver({&signer, &relay, &guards});
    const std::string film = GuardedFilmUrl();
    ASSERT_FALSE(film.empty());
    EXPECT_EQ(Status(film), 403);  // the plain address is refused

    PlayItem item{};
    CopyText(item.id, "4001");
    CopyText(item.url, film.c_str());
    ASSERT_EQ(resolver.TakeVideo(item), kItemVideo);
    resolver.SetItemKind(kItemVideo);
    const StartPlan plan = resolver.Resolve();
    ASSERT_EQ(plan.call, EngineStart::StartCacheHttp);
    ASSERT_TRUE(plan.signedAddress);
    EXPECT_EQ(Status(plan.address), 200);

    // A changed k: refused.
    std::string changed = plan.address;
    const std::size_t k = changed.find("?k=") + 3;
    changed[k] = changed[k] == '0' ? '1' : '0';
    EXPECT_EQ(Status(changed), 403);

    // The engine plays the signed address: held for the pre-roll, then released.
    CPlayer player;
    ASSERT_EQ(player.StartCacheHttp(plan.address.c_str(), &NoVideo, nullptr, &NoAudio, nullptr,
                                    &Rgb, &player, &NoPicture, nullptr),
              1);
    if (plan.pauseAfterStart)
        player.Pause(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    player.Pause(0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int state = player.GetState();
    while (state != kPlayerPlaying && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        state = player.GetState();
    }
    EXPECT_EQ(state, kPlayerPlaying);
    EXPECT_GT(player.GetAllTime(), 0);
    player.Stop();
}

TEST_F(Demo, AFilmSignedWithAnotherPathKeyIsRefusedAndNeverPlays) {
    const ServiceSettings keys = Keys();
    ServiceSettings wrong = keys;
    wrong.pathKey[0] = wrong.pathKey[0] == 'x' ? 'y' : 'x';
    ServiceClock clock(
        [&] {
            return QueryTimeServerChecked({keys.timeServer, 3000}).seconds;
        },
        &SteadyMs, [] { return static_cast<std::int64_t>(std::time(nullptr)); });
    clock.Prime();
    GuardList guards;
    ASSERT_TRUE(guards.FetchGuardList(scratch_->File("guard2"), keys.clientApiHost));
    ASSERT_TRUE(guards.LoadGuardList(scratch_->File("guard2")));
    AddressSigner signer(wrong, [&] { return clock.GetServerTime(); });
    RelayControl relay;
    SourceResolver resolver({&signer, &relay, &guards});
    PlayItem item{};
    CopyText(item.url, GuardedFilmUrl().c_str());
    resolver.TakeVideo(item);
    resolver.SetItemKind(kItemVideo);
    const StartPlan plan = resolver.Resolve();
    ASSERT_TRUE(plan.signedAddress);
    EXPECT_EQ(Status(plan.address), 403);
    CPlayer player;
    player.StartCacheHttp(plan.address.c_str(), &NoVideo, nullptr, &NoAudio, nullptr, &Rgb, &player,
                          &NoPicture, nullptr);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (player.GetState() == kPlayerBuffering && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(player.GetState(), kPlayerNotOpen);
    player.Stop();
}

}  // namespace
}  // namespace zavo
