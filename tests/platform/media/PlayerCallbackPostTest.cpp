// The engine's callbacks and the UI thread: a callback that posts to a
// window on every picture and every sound block while the UI thread starts
// and stops the engine in a loop. Stop waits for a running callback, so a
// callback that waited on the UI thread (a send) would hang here; posting
// never does, and every posted notice arrives in order.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "CPlayer.h"
#include "MediaSamples.h"
#include "MessageRouter.h"
#include "Messages.h"
#include "WindowTestKit.h"

namespace zavo {
namespace {

using namespace std::chrono_literals;

constexpr unsigned UM_TEST_PICTURE = WM_USER + 201;
constexpr unsigned UM_TEST_SOUND = WM_USER + 202;
constexpr int kRounds = 40;

struct Poster {
    WindowHandle window = 0;
    std::atomic<int> posted{0};
    std::atomic<int> refused{0};
    // Numbers per output: each is delivered by one thread at a time.
    std::atomic<int> pictures{0}, sounds{0};

    void Post(unsigned message, std::atomic<int>& count) {
        // The notice carries its number, so the receiver can check the order.
        const int n = count.fetch_add(1);
        ++posted;
        if (!zavo::PostMessage(window, message, static_cast<WParam>(n), 0))
            ++refused;
    }
    static void Video(const std::uint8_t**, int, int, int*, void* ctx) {
        auto* self = static_cast<Poster*>(ctx);
        self->Post(UM_TEST_PICTURE, self->pictures);
    }
    static void Audio(const std::uint8_t*, int, void* ctx) {
        auto* self = static_cast<Poster*>(ctx);
        self->Post(UM_TEST_SOUND, self->sounds);
        // Paced a little as a sound device would be.
        std::this_thread::sleep_for(2ms);
    }
    static std::uint32_t Format(std::uint32_t format, void*) { return format; }
};

TEST(PlayerCallbackPostTest, PostingCallbacksNeverBlockStartAndStopOnTheUiThread) {
    const std::string path = test::SamplePath(test::Sample::kAvMp4);
    ASSERT_FALSE(path.empty());
    testkit::MessageRecorder window({UM_TEST_PICTURE, UM_TEST_SOUND});
    Poster poster;
    poster.window = window.Handle();

    // A hang is the failure: report it instead of waiting for ctest's limit.
    std::atomic<bool> finished{false};
    std::thread watchdog([&] {
        const auto end = std::chrono::steady_clock::now() + 90s;
        while (!finished && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(10ms);
        if (!finished) {
            std::fprintf(stderr, "start and stop on the UI thread hang\n");
            std::abort();
        }
    });

    CPlayer player;
    for (int round = 0; round < kRounds; ++round) {
        // (EXPECT, not ASSERT: the watchdog must be joined below.)
        EXPECT_EQ(player.Start(path.c_str(), &Poster::Video, &poster, &Poster::Audio, &poster,
                               &Poster::Format, &poster, nullptr, nullptr),
                  1);
        // Let it run for 0 to 78 ms while the UI thread handles what came.
        testkit::ProcessEvents((round * 7) % 80);
        if (round % 3 == 0)
            testkit::WaitUntil([&] { return poster.posted.load() > 0; }, 2000);
        player.Stop();
        EXPECT_EQ(player.GetState(), kPlayerStopped);
    }
    finished = true;
    watchdog.join();

    EXPECT_GT(poster.posted.load(), kRounds);
    EXPECT_EQ(poster.refused.load(), 0);
    // No callback runs after the last Stop: the count stays, and every posted
    // notice arrives, in posting order.
    const int total = poster.posted.load();
    ASSERT_TRUE(
        testkit::WaitUntil([&] { return static_cast<int>(window.entries.size()) == total; }, 5000));
    std::this_thread::sleep_for(50ms);
    testkit::ProcessEvents(20);
    EXPECT_EQ(poster.posted.load(), total);
    ASSERT_EQ(static_cast<int>(window.entries.size()), total);
    for (unsigned message : {UM_TEST_PICTURE, UM_TEST_SOUND}) {
        const auto got = window.Of(message);
        EXPECT_FALSE(got.empty());
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i].wParam, static_cast<WParam>(i)) << message;
    }
}

}  // namespace
}  // namespace zavo
