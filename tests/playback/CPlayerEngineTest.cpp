// The window's engine on the real CPlayer: what its threads report for the UI
// thread belongs to the start it came from.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "CPlayerEngine.h"
#include "MediaSamples.h"
#include "Window.h"
#include "WindowTestKit.h"

namespace zavo {
namespace {

using testkit::WaitUntil;

struct Notice {
    EngineNotice kind;
    std::uint32_t generation;
    int width, height;
};

class EngineNotices {
public:
    void Add(EngineNotice kind, std::uint32_t generation, int width, int height) {
        std::lock_guard<std::mutex> lock(mutex_);
        notices_.push_back({kind, generation, width, height});
    }
    std::vector<Notice> All() {
        std::lock_guard<std::mutex> lock(mutex_);
        return notices_;
    }
    std::string Text() {
        std::string out;
        for (const Notice& n : All())
            out += (n.kind == EngineNotice::FirstPicture ? "picture " : "no-sound ") +
                   std::to_string(n.generation) + " " + std::to_string(n.width) + "x" +
                   std::to_string(n.height) + "; ";
        return out;
    }

private:
    std::mutex mutex_;
    std::vector<Notice> notices_;
};

std::string Only(EngineNotices& notices, EngineNotice kind) {
    std::string out;
    for (const Notice& n : notices.All())
        if (n.kind == kind)
            out += std::to_string(n.generation) + " ";
    return out;
}

class EngineStartTest : public ::testing::Test {
protected:
    EngineStartTest() {
        video.resize(320, 240);
        video.show();
        CPlayerEngine::Hooks hooks;
        hooks.volume = [] { return 0; };
        hooks.notice = [this](EngineNotice n, std::uint32_t g, int w, int h) {
            notices.Add(n, g, w, h);
        };
        engine = std::make_unique<CPlayerEngine>(video.Handle(), hooks);
    }
    ~EngineStartTest() override { engine.reset(); }

    // Waits until `count` more pictures were drawn than now.
    bool MorePictures(int count) {
        const int before = engine->PicturesDrawn();
        return WaitUntil([&] { return engine->PicturesDrawn() >= before + count; }, 10000);
    }

    Window video;
    EngineNotices notices;
    std::unique_ptr<CPlayerEngine> engine;
};

TEST_F(EngineStartTest, FirstPictureOfEachStartCarriesThatStartsGeneration) {
    const std::string film = test::SamplePath(test::Sample::kAvMp4);  // 320x240
    const std::string flat = test::SamplePath(test::Sample::kFlat);   // 64x48
    ASSERT_FALSE(film.empty() || flat.empty());

    ASSERT_EQ(engine->Start(film, false, 7), 1);
    ASSERT_TRUE(WaitUntil([&] { return !notices.All().empty(); }, 10000));
    // The session moves on (a stop, a new request) before the film's start
    // ends: the film's later pictures are no first picture of anything.
    ASSERT_TRUE(MorePictures(5));
    EXPECT_EQ(notices.Text(), "picture 7 320x240; ");

    // A start while the film plays: the film ends first, the new start's own
    // first picture is reported with its own size and generation.
    ASSERT_EQ(engine->Start(flat, false, 9), 1);
    ASSERT_TRUE(WaitUntil([&] { return notices.All().size() >= 2; }, 10000));
    ASSERT_TRUE(MorePictures(3));
    EXPECT_EQ(notices.Text(), "picture 7 320x240; picture 9 64x48; ");

    engine->Stop();
    ASSERT_EQ(engine->Start(film, false, 11), 1);
    ASSERT_TRUE(WaitUntil([&] { return notices.All().size() >= 3; }, 10000));
    ASSERT_TRUE(MorePictures(3));
    EXPECT_EQ(notices.Text(), "picture 7 320x240; picture 9 64x48; picture 11 320x240; ");
    engine->Stop();
}

TEST_F(EngineStartTest, MissingSoundDeviceIsToldOncePerStartWithItsGeneration) {
    const std::string film = test::SamplePath(test::Sample::kAvMp4);
    ASSERT_FALSE(film.empty());
    // A sound driver that does not exist: opening the device fails.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    ASSERT_EQ(engine->Start(film, false, 3), 1);
    const bool first =
        WaitUntil([&] { return !Only(notices, EngineNotice::NoSoundDevice).empty(); }, 10000);
    const bool more = first && MorePictures(10);  // more sound came meanwhile
    ASSERT_EQ(engine->Start(film, false, 4), 1);
    const bool second =
        WaitUntil([&] { return Only(notices, EngineNotice::NoSoundDevice) != "3 "; }, 10000);
    const bool moreAgain = second && MorePictures(10);
    engine->Stop();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(first && more && second && moreAgain) << notices.Text();
    EXPECT_EQ(Only(notices, EngineNotice::NoSoundDevice), "3 4 ");
    EXPECT_FALSE(engine->SoundOpen());
}

}  // namespace
}  // namespace zavo
