// The engine on local files: what each kind of file delivers, the state
// sequences of open, play, pause, seek and end, stills, colours, the sound
// format, back-pressure, and files that are broken.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "CPlayer.h"
#include "MediaSamples.h"
#include "PlayerProbe.h"
#include "SessionCore.h"

namespace zavo {
namespace {

using namespace std::chrono_literals;
using test::Contains;
using test::PlayerProbe;
using test::Sample;
using test::SamplePath;
using test::Show;

struct FileCase {
    const char* name;
    Sample sample;
    bool video;
    bool audio;
    int durationMs;
    AudioInfo info;  // expected sound format
};

class PlaysToTheEnd : public ::testing::TestWithParam<FileCase> {};

TEST_P(PlaysToTheEnd, OpensPlaysAndEndsWithItsStreams) {
    const FileCase& c = GetParam();
    const std::string path = SamplePath(c.sample);
    ASSERT_FALSE(path.empty()) << "ffmpeg could not make the sample";
    CPlayer player;
    PlayerProbe probe;
    player.SetOptions(probe.Options(/*untimed=*/true));
    ASSERT_EQ(probe.Start(player, path), 1);
    probe.Watch(player);
    ASSERT_TRUE(probe.WaitState(player, kPlayerEnded, 30s)) << Show(probe.States());
    probe.StopWatching();
    EXPECT_TRUE(Contains(probe.States(), {kPlayerEnded})) << Show(probe.States());
    // From the start on, never the failed state.
    for (int s : probe.States()) EXPECT_NE(s, kPlayerNotOpen) << Show(probe.States());
    EXPECT_NEAR(player.GetAllTime(), c.durationMs, 150);
    EXPECT_EQ(player.GetCurTime(), player.GetAllTime());
    const auto pictures = probe.Pictures();
    if (c.video) {
        ASSERT_EQ(probe.FormatOffers().size(), 1u);
        EXPECT_EQ(probe.FormatOffers()[0], 843204434u);
        // Every picture is delivered in untimed mode: 25 per second.
        EXPECT_NEAR(static_cast<double>(pictures.size()), c.durationMs / 40.0, 3.0);
        ASSERT_FALSE(pictures.empty());
        EXPECT_EQ(pictures[0].width, 320);
        EXPECT_EQ(pictures[0].height, 240);
        EXPECT_GE(pictures[0].stride, 320 * 3);
    } else {
        EXPECT_TRUE(pictures.empty());
    }
    AudioInfo info;
    EXPECT_EQ(player.GetAudioInfo(&info), c.audio ? 1 : 0);
    EXPECT_EQ(info.bitsPerSample, c.info.bitsPerSample);
    EXPECT_EQ(info.channels, c.info.channels);
    EXPECT_EQ(info.sampleRate, c.info.sampleRate);
    if (c.audio) {
        const double expected = c.durationMs / 1000.0 * info.sampleRate * info.channels * 2;
        EXPECT_NEAR(static_cast<double>(probe.AudioBytes()), expected, expected * 0.05);
    } else {
        EXPECT_EQ(probe.AudioBytes(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, PlaysToTheEnd,
    ::testing::Values(
        FileCase{"mp4", Sample::kAvMp4, true, true, 3000, {16, 2, 44100}},
        FileCase{"ts", Sample::kAvTs, true, true, 3000, {16, 2, 44100}},
        FileCase{"audio_only", Sample::kAudioOnly, false, true, 2000, {16, 2, 48000}},
        FileCase{"mono", Sample::kMonoAudio, false, true, 1000, {16, 1, 22050}},
        FileCase{"surround_to_stereo", Sample::kSurround, false, true, 1000, {16, 2, 48000}},
        FileCase{"video_only", Sample::kVideoOnly, true, false, 2000, {0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadCase {
    const char* name;
    Sample sample;
    bool missing;    // a path that names nothing
    int finalState;  // where the engine settles
};

class BadInput : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadInput, SettlesInADefinedStateWithoutHanging) {
    const BadCase& c = GetParam();
    std::string path = c.missing ? "/nonexistent/zavo/film.mp4" : SamplePath(c.sample);
    ASSERT_FALSE(path.empty());
    CPlayer player;
    PlayerProbe probe;
    player.SetOptions(probe.Options(true));
    ASSERT_EQ(probe.Start(player, path), 1);
    EXPECT_TRUE(probe.WaitState(player, c.finalState, 30s)) << "state " << player.GetState();
    // It stays there: nothing keeps running or flips back.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(player.GetState(), c.finalState);
    if (c.finalState == kPlayerNotOpen) {
        EXPECT_TRUE(probe.Pictures().empty());
        EXPECT_EQ(probe.AudioBytes(), 0);
        EXPECT_EQ(player.GetAllTime(), 0);
    } else {
        EXPECT_FALSE(probe.Pictures().empty());  // what could be decoded was shown
    }
    player.Stop();
    EXPECT_EQ(player.GetState(), kPlayerStopped);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadInput,
    ::testing::Values(BadCase{"zero_bytes", Sample::kEmpty, false, kPlayerNotOpen},
                      BadCase{"text_file", Sample::kText, false, kPlayerNotOpen},
                      BadCase{"missing_file", Sample::kEmpty, true, kPlayerNotOpen},
                      BadCase{"mp4_cut_before_its_index", Sample::kTruncatedMp4, false,
                              kPlayerNotOpen},
                      BadCase{"ts_cut_in_half", Sample::kTruncatedTs, false, kPlayerEnded},
                      BadCase{"ts_with_garbage", Sample::kCorruptTs, false, kPlayerEnded}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlayerStateTest, BeforeAnyStartAndAfterStopAndEmptyAddress) {
    CPlayer player;
    EXPECT_EQ(player.GetState(), kPlayerNotOpen);
    EXPECT_EQ(player.GetAllTime(), 0);
    EXPECT_EQ(player.GetCurTime(), 0);
    float speed = 0;
    int loaded = 7, total = 7;
    player.GetCacheInfo(&speed, &loaded, &total);
    EXPECT_LT(speed, 0);
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(total, 0);
    EXPECT_EQ(
        player.Start("", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
        0);
    EXPECT_EQ(player.Pause(1), 0);
    EXPECT_EQ(player.SeekTime(1000), 0);
    player.Stop();
    EXPECT_EQ(player.GetState(), kPlayerNotOpen);  // nothing was playing
}

// The timed run of the frame-counting clip: open, play, pause with a still,
// seek while paused, resume, seek while playing, end.
TEST(PlayerSequenceTest, PausePlaySeekAndEndInRealTime) {
    const std::string path = SamplePath(Sample::kRamp);
    ASSERT_FALSE(path.empty());
    CPlayer player;
    PlayerProbe probe;
    player.SetOptions(probe.Options(false));
    probe.Watch(player);
    ASSERT_EQ(probe.Start(player, path), 1);
    ASSERT_TRUE(probe.WaitState(player, kPlayerPlaying, 10s));
    ASSERT_TRUE(probe.WaitFor([&] { return player.GetCurTime() >= 500; }, 10s));

    player.Pause(1);
    EXPECT_EQ(player.GetState(), kPlayerPaused);
    ASSERT_TRUE(probe.WaitFor([&] { return !probe.Stills().empty(); }, 5s));
    const auto still = probe.Stills().back();
    EXPECT_EQ(still.width, 64);
    EXPECT_EQ(still.height, 48);
    // The still is the picture on screen: the last one delivered.
    EXPECT_NEAR(test::RampFrame(still.r), test::RampFrame(probe.Pictures().back().r), 1);
    const std::size_t shown = probe.Pictures().size();
    const int pausedAt = player.GetCurTime();
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(probe.Pictures().size(), shown) << "pictures while paused";
    EXPECT_EQ(player.GetCurTime(), pausedAt);

    // Seeking while paused shows the new position as the still, not as a picture.
    // The pause's own still may be delivered again while the seek runs (it is
    // the picture on screen), so wait for the still of the new position.
    player.SeekTime(4000);
    ASSERT_TRUE(probe.WaitFor(
        [&] {
            const auto stills = probe.Stills();
            return !stills.empty() && std::abs(test::RampFrame(stills.back().r) - 100) <= 2;
        },
        10s))
        << "last still shows frame " << test::RampFrame(probe.Stills().back().r);
    EXPECT_EQ(probe.Pictures().size(), shown);
    EXPECT_EQ(player.GetState(), kPlayerPaused);
    EXPECT_NEAR(player.GetCurTime(), 4000, 80);

    player.Pause(0);
    ASSERT_TRUE(probe.WaitState(player, kPlayerPlaying, 10s));
    ASSERT_TRUE(probe.WaitFor([&] { return probe.Pictures().size() > shown; }, 5s));
    EXPECT_GE(test::RampFrame(probe.Pictures()[shown].r), 99);

    // A seek back while playing: nothing from before the seek after it returns.
    ASSERT_TRUE(probe.WaitFor([&] { return player.GetCurTime() >= 4400; }, 10s));
    player.SeekTime(1000);
    probe.Mark();
    ASSERT_TRUE(probe.WaitFor([&] { return probe.AnythingAfterMark(); }, 10s));
    for (const auto& p : probe.Pictures()) {
        if (p.afterMark) {
            EXPECT_LT(test::RampFrame(p.r), 60) << "a picture from before the seek";
        }
    }
    ASSERT_TRUE(probe.WaitState(player, kPlayerEnded, 20s));
    probe.StopWatching();
    EXPECT_TRUE(Contains(probe.States(), {kPlayerBuffering, kPlayerPlaying, kPlayerPaused,
                                          kPlayerPlaying, kPlayerEnded}))
        << Show(probe.States());
    const auto stats = [&] {
        PlaybackStats s;
        player.GetStats(&s);
        return s;
    }();
    EXPECT_GT(stats.framesShown, 100);
}

TEST(PlayerStopTest, NothingIsDeliveredAfterStopReturns) {
    CPlayer player;
    PlayerProbe probe;
    player.SetOptions(probe.Options(false));
    ASSERT_EQ(probe.Start(player, SamplePath(Sample::kRamp)), 1);
    ASSERT_TRUE(probe.WaitFor([&] { return probe.Pictures().size() > 3; }, 10s));
    player.Stop();
    probe.Mark();
    EXPECT_EQ(player.GetState(), kPlayerStopped);
    std::this_thread::sleep_for(200ms);
    EXPECT_FALSE(probe.AnythingAfterMark());
    // A new start after a stop plays from the beginning again.
    ASSERT_EQ(probe.Start(player, SamplePath(Sample::kRamp)), 1);
    ASSERT_TRUE(probe.WaitFor([&] { return probe.AnythingAfterMark(); }, 10s));
    for (const auto& p : probe.Pictures()) {
        if (p.afterMark) {
            EXPECT_LT(test::RampFrame(p.r), 20);
            break;
        }
    }
}

TEST(PlayerStopTest, SeekAndStopFromInsideTheVideoCallback) {
    CPlayer player;
    PlayerProbe probe;
    player.SetOptions(probe.Options(false));
    std::atomic<int> calls{0};
    probe.onVideo = [&] {
        // The playback window seeks to the resume position from its first picture.
        if (calls.fetch_add(1) == 0)
            player.SeekTime(3000);
    };
    ASSERT_EQ(probe.Start(player, SamplePath(Sample::kRamp)), 1);
    ASSERT_TRUE(probe.WaitFor([&] { return probe.Pictures().size() >= 5; }, 10s));
    const auto pictures = probe.Pictures();
    EXPECT_GE(test::RampFrame(pictures[1].r), 73);
    player.Stop();
    EXPECT_EQ(player.GetState(), kPlayerStopped);
}

TEST(PlayerStopTest, StopFromTheSoundCallbackWhileTheWindowStopsToo) {
    // The playback window stops from its sound callback when no sound device
    // opens, and may be stopping from its own thread at the same moment.
    CPlayer player;
    PlayerProbe probe;
    player.SetOptions(probe.Options(false));
    std::atomic<int> calls{0};
    std::atomic<bool> inCallback{false};
    probe.onAudio = [&] {
        if (calls.fetch_add(1) != 0)
            return;
        inCallback = true;
        std::this_thread::sleep_for(100ms);  // the window's Stop arrives meanwhile
        player.Stop();
    };
    ASSERT_EQ(probe.Start(player, SamplePath(Sample::kAvMp4)), 1);
    ASSERT_TRUE(probe.WaitFor([&] { return inCallback.load(); }, 10s));
    player.Stop();
    EXPECT_EQ(player.GetState(), kPlayerStopped);
    probe.Mark();
    std::this_thread::sleep_for(200ms);
    EXPECT_FALSE(probe.AnythingAfterMark());
    // And the player starts again afterwards.
    ASSERT_EQ(probe.Start(player, SamplePath(Sample::kAvMp4)), 1);
    EXPECT_TRUE(probe.WaitState(player, kPlayerPlaying, 10s));
}

TEST(PlayerPauseTest, StartHeldPausedDeliversNoPictureUntilResumed) {
    CPlayer player;
    PlayerProbe probe;
    player.SetOptions(probe.Options(false));
    ASSERT_EQ(probe.Start(player, SamplePath(Sample::kRamp)), 1);
    player.Pause(1);
    EXPECT_EQ(player.GetState(), kPlayerPaused);
    std::this_thread::sleep_for(400ms);
    EXPECT_EQ(player.GetState(), kPlayerPaused);
    EXPECT_TRUE(probe.Pictures().empty());
    EXPECT_EQ(probe.AudioBytes(), 0);
    player.Pause(0);
    ASSERT_TRUE(probe.WaitState(player, kPlayerPlaying, 10s));
    ASSERT_TRUE(probe.WaitFor([&] { return !probe.Pictures().empty(); }, 5s));
    EXPECT_LT(test::RampFrame(probe.Pictures()[0].r), 5);
}

TEST(PlayerBackPressureTest, ABlockedSoundCallbackHoldsDecodingAndReading) {
    CPlayer player;
    PlayerProbe probe;
    player.SetOptions(probe.Options(false));
    probe.CloseAudioGate();
    ASSERT_EQ(probe.Start(player, SamplePath(Sample::kRamp)), 1);
    ASSERT_TRUE(probe.WaitFor([&] { return player.GetCacheTime() > 0; }, 10s));
    std::this_thread::sleep_for(500ms);
    // The first picture shows, then the clock waits for the sound that is held.
    EXPECT_LE(probe.Pictures().size(), 2u);
    EXPECT_EQ(probe.AudioCalls(), 0);
    // The reader stops at its queue limit instead of reading the whole file.
    EXPECT_LE(player.GetCacheTime() - player.GetCurTime(), 3000);
    probe.OpenAudioGate();
    ASSERT_TRUE(probe.WaitFor([&] { return probe.Pictures().size() > 10; }, 10s));
    EXPECT_GT(probe.AudioCalls(), 0);
}

TEST(PlayerBackPressureTest, ASoundCallbackThatNeverBlocksStillPlaysInRealTime) {
    // A muted player writes nothing to the sound card, so nothing paces the
    // sound: the engine must, or the clock races and every picture is late.
    CPlayer player;
    PlayerProbe probe;
    player.SetOptions(probe.Options(false));
    probe.SetBlockingSound(false);
    ASSERT_EQ(probe.Start(player, SamplePath(Sample::kAvMp4)), 1);
    ASSERT_TRUE(probe.WaitState(player, kPlayerPlaying, 10s));
    ASSERT_TRUE(probe.WaitFor([&] { return player.GetCurTime() >= 1000; }, 10s));
    // One second in, the sound delivered is about one second, not the file.
    const double bytesPerSecond = 44100.0 * 2 * 2;
    EXPECT_LT(static_cast<double>(probe.AudioBytes()), bytesPerSecond * 1.8);
    ASSERT_TRUE(probe.WaitState(player, kPlayerEnded, 20s));
    PlaybackStats stats;
    player.GetStats(&stats);
    EXPECT_LE(stats.framesDropped, 3);
    EXPECT_GE(stats.framesShown, 70);
}

TEST(PlayerColorTest, BrightnessContrastAndSaturationApplyToFollowingPictures) {
    struct ColorCase {
        int brightness, contrast, saturation;
    };
    const ColorCase cases[] = {{0, 0, 0}, {60, 0, 0}, {-60, 0, 0}, {0, 0, -99}, {0, 80, 0}};
    std::vector<PlayerProbe::Picture> firsts;
    for (const ColorCase& c : cases) {
        CPlayer player;
        PlayerProbe probe;
        player.SetOptions(probe.Options(true));
        player.SetColor(c.brightness, c.contrast, c.saturation);
        ASSERT_EQ(probe.Start(player, SamplePath(Sample::kFlat)), 1);
        ASSERT_TRUE(probe.WaitState(player, kPlayerEnded, 20s));
        ASSERT_FALSE(probe.Pictures().empty());
        firsts.push_back(probe.Pictures()[0]);
    }
    const auto& plain = firsts[0];
    EXPECT_NEAR(plain.r, 48, 4);
    EXPECT_NEAR(plain.g, 96, 4);
    EXPECT_NEAR(plain.b, 192, 4);
    auto sum = [](const PlayerProbe::Picture& p) { return p.r + p.g + p.b; };
    EXPECT_GT(sum(firsts[1]), sum(plain) + 60);  // brighter
    EXPECT_LT(sum(firsts[2]), sum(plain) - 60);  // darker
    // No saturation: grey.
    EXPECT_NEAR(firsts[3].r, firsts[3].b, 6);
    EXPECT_NEAR(firsts[3].g, firsts[3].b, 6);
    // More contrast spreads the channels apart.
    EXPECT_GT(firsts[4].b - firsts[4].r, plain.b - plain.r);
}

TEST(PlayerColorTest, ChangingColoursWhilePlayingReachesTheNextPictures) {
    CPlayer player;
    PlayerProbe probe;
    player.SetOptions(probe.Options(false));
    ASSERT_EQ(probe.Start(player, SamplePath(Sample::kFlat)), 1);
    ASSERT_TRUE(probe.WaitFor([&] { return probe.Pictures().size() >= 2; }, 10s));
    player.SetColor(0, 0, -99);
    probe.Mark();
    ASSERT_TRUE(probe.WaitState(player, kPlayerEnded, 10s));
    const auto pictures = probe.Pictures();
    ASSERT_GE(pictures.size(), 5u);
    EXPECT_GT(pictures[0].b - pictures[0].r, 100);
    EXPECT_NEAR(pictures.back().b, pictures.back().r, 6);
}

TEST(PlayerFormatTest, AClientThatWantsNoPicturesGetsSoundOnly) {
    CPlayer player;
    PlayerProbe probe;
    player.SetOptions(probe.Options(true));
    probe.SetFormatAnswer(4294967295u);
    ASSERT_EQ(probe.Start(player, SamplePath(Sample::kAvMp4)), 1);
    ASSERT_TRUE(probe.WaitState(player, kPlayerEnded, 20s));
    EXPECT_EQ(probe.FormatOffers().size(), 1u);
    EXPECT_TRUE(probe.Pictures().empty());
    EXPECT_GT(probe.AudioBytes(), 0);
}

// A client that takes the engine's 32-bit layout at a size of its own: what
// the video, picture-size and picture callbacks saw.
struct Rgb32Client {
    std::mutex mutex;
    int answerW = 0, answerH = 0;  // 0: no answer (the stream's size)
    int askedW = 0, askedH = 0;    // the source size the engine asked about
    int pictures = 0, width = 0, height = 0, stride = 0;
    std::uint32_t centre = 0;  // the middle pixel's word
    Bitmap still;              // the last still's header (pixels not kept)
    std::uint32_t stillCentre = 0;

    static std::uint32_t Word(const std::uint8_t* bits, int w, int h, int stride) {
        std::uint32_t word = 0;
        std::memcpy(&word, bits + static_cast<std::ptrdiff_t>(h / 2) * stride + (w / 2) * 4, 4);
        return word;
    }
    static bool Size(void* ctx, int w, int h, int* outW, int* outH) {
        auto* self = static_cast<Rgb32Client*>(ctx);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->askedW = w;
        self->askedH = h;
        if (self->answerW <= 0)
            return false;
        *outW = self->answerW;
        *outH = self->answerH;
        return true;
    }
    static void Video(const std::uint8_t** planes, int w, int h, int* strides, void* ctx) {
        auto* self = static_cast<Rgb32Client*>(ctx);
        std::lock_guard<std::mutex> lock(self->mutex);
        ++self->pictures;
        self->width = w;
        self->height = h;
        self->stride = strides[0];
        self->centre = Word(planes[0], w, h, strides[0]);
    }
    static std::uint32_t Format(std::uint32_t, void*) { return kPixelRgb32; }
    static void Picture(Bitmap& bitmap, void* ctx) {
        auto* self = static_cast<Rgb32Client*>(ctx);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->still = bitmap;
        self->stillCentre = Word(bitmap.bits, bitmap.width, bitmap.height, bitmap.stride);
        self->still.bits = nullptr;
    }
};

void ExpectFlatColour(std::uint32_t word) {
    // The flat sample is R 48, G 96, B 192; the top byte is 255.
    EXPECT_EQ(word >> 24, 0xFFu);
    EXPECT_NEAR(static_cast<int>((word >> 16) & 0xFF), 48, 4);
    EXPECT_NEAR(static_cast<int>((word >> 8) & 0xFF), 96, 4);
    EXPECT_NEAR(static_cast<int>(word & 0xFF), 192, 4);
}

TEST(PlayerFormatTest, TheThirtyTwoBitLayoutComesAtTheSizeTheClientAsksFor) {
    struct SizeCase {
        int answerW, answerH, wantW, wantH;
    };
    // The flat sample is 64 x 48.
    const SizeCase cases[] = {{0, 0, 64, 48}, {32, 24, 32, 24}, {200, 75, 200, 75}};
    for (const SizeCase& c : cases) {
        Rgb32Client client;
        client.answerW = c.answerW;
        client.answerH = c.answerH;
        CPlayer player;
        PlayerOptions options;
        options.untimed = true;
        options.pictureSize = &Rgb32Client::Size;
        options.pictureSizeCtx = &client;
        player.SetOptions(options);
        ASSERT_EQ(player.Start(SamplePath(Sample::kFlat).c_str(), &Rgb32Client::Video, &client,
                               nullptr, nullptr, &Rgb32Client::Format, &client, nullptr, nullptr),
                  1);
        PlayerProbe waiter;
        ASSERT_TRUE(waiter.WaitState(player, kPlayerEnded, 20s));
        std::lock_guard<std::mutex> lock(client.mutex);
        SCOPED_TRACE(std::to_string(c.answerW) + "x" + std::to_string(c.answerH));
        EXPECT_GT(client.pictures, 0);
        EXPECT_EQ(client.askedW, 64);
        EXPECT_EQ(client.askedH, 48);
        EXPECT_EQ(client.width, c.wantW);
        EXPECT_EQ(client.height, c.wantH);
        EXPECT_GE(client.stride, c.wantW * 4);
        ExpectFlatColour(client.centre);
    }
}

TEST(PlayerFormatTest, StillsComeInTheThirtyTwoBitLayoutAtTheAskedSize) {
    Rgb32Client client;
    client.answerW = 40;
    client.answerH = 30;
    CPlayer player;
    PlayerOptions options;
    options.pictureSize = &Rgb32Client::Size;
    options.pictureSizeCtx = &client;
    player.SetOptions(options);
    // Held paused from the start: the first picture comes as the still.
    ASSERT_EQ(player.Start(SamplePath(Sample::kFlat).c_str(), &Rgb32Client::Video, &client,
                           nullptr, nullptr, &Rgb32Client::Format, &client,
                           &Rgb32Client::Picture, &client),
              1);
    player.Pause(1);
    PlayerProbe waiter;
    ASSERT_TRUE(waiter.WaitFor(
        [&] {
            std::lock_guard<std::mutex> lock(client.mutex);
            return client.still.width > 0;
        },
        10s));
    player.Stop();
    std::lock_guard<std::mutex> lock(client.mutex);
    EXPECT_EQ(client.still.format, kPixelRgb32);
    EXPECT_EQ(client.still.width, 40);
    EXPECT_EQ(client.still.height, 30);
    EXPECT_GE(client.still.stride, 160);
    ExpectFlatColour(client.stillCentre);
}

// A client that lends the memory each picture is converted into.
struct LendingClient : Rgb32Client {
    std::vector<std::uint32_t> memory;
    int lendStride = 0;        // bytes per row it lends; too short: refused by the engine
    int lent = 0;              // times asked
    int inLentMemory = 0;      // pictures delivered in that memory
    bool stillInLent = false;  // the still came in it (it must not)

    static bool Lend(void* ctx, int w, int h, std::uint8_t** data, int* stride) {
        auto* self = static_cast<LendingClient*>(ctx);
        std::lock_guard<std::mutex> lock(self->mutex);
        ++self->lent;
        const int words = std::max(self->lendStride / 4, 1);
        self->memory.assign(static_cast<std::size_t>(words) * h, 0);
        *data = reinterpret_cast<std::uint8_t*>(self->memory.data());
        *stride = self->lendStride > 0 ? self->lendStride : w * 4;
        return true;
    }
    static void Video(const std::uint8_t** planes, int w, int h, int* strides, void* ctx) {
        auto* self = static_cast<LendingClient*>(ctx);
        {
            std::lock_guard<std::mutex> lock(self->mutex);
            if (planes[0] == reinterpret_cast<const std::uint8_t*>(self->memory.data()) &&
                strides[0] == self->lendStride)
                ++self->inLentMemory;
        }
        Rgb32Client::Video(planes, w, h, strides, ctx);
    }
    static void Picture(Bitmap& bitmap, void* ctx) {
        auto* self = static_cast<LendingClient*>(ctx);
        {
            std::lock_guard<std::mutex> lock(self->mutex);
            self->stillInLent =
                bitmap.bits == reinterpret_cast<const std::uint8_t*>(self->memory.data());
        }
        Rgb32Client::Picture(bitmap, ctx);
    }
};

TEST(PlayerFormatTest, PicturesAreConvertedIntoTheMemoryTheClientLends) {
    struct LendCase {
        int stride;   // bytes per row lent for 40-pixel rows
        bool taken;   // the engine converts into it
    };
    for (const LendCase& c : {LendCase{40 * 4 + 64, true}, LendCase{40 * 4 - 4, false}}) {
        SCOPED_TRACE("stride " + std::to_string(c.stride));
        LendingClient client;
        client.answerW = 40;
        client.answerH = 30;
        client.lendStride = c.stride;
        CPlayer player;
        PlayerOptions options;
        options.pictureSize = &Rgb32Client::Size;
        options.pictureSizeCtx = &client;
        options.pictureBuffer = &LendingClient::Lend;
        options.pictureBufferCtx = &client;
        player.SetOptions(options);
        ASSERT_EQ(player.Start(SamplePath(Sample::kFlat).c_str(), &LendingClient::Video, &client,
                               nullptr, nullptr, &Rgb32Client::Format, &client,
                               &LendingClient::Picture, &client),
                  1);
        PlayerProbe waiter;
        ASSERT_TRUE(waiter.WaitFor(
            [&] {
                std::lock_guard<std::mutex> lock(client.mutex);
                return client.pictures >= 3;
            },
            10s));
        // Paused, the still is the engine's own copy, not the lent memory.
        player.Pause(1);
        ASSERT_TRUE(waiter.WaitFor(
            [&] {
                std::lock_guard<std::mutex> lock(client.mutex);
                return client.still.width > 0;
            },
            10s));
        player.Stop();
        std::lock_guard<std::mutex> lock(client.mutex);
        EXPECT_GE(client.lent, client.pictures);
        if (c.taken) {
            EXPECT_EQ(client.inLentMemory, client.pictures);
        } else {
            EXPECT_EQ(client.inLentMemory, 0);
        }
        EXPECT_EQ(client.width, 40);
        EXPECT_EQ(client.height, 30);
        ExpectFlatColour(client.centre);
        EXPECT_FALSE(client.stillInLent);
        EXPECT_EQ(client.still.width, 40);
        ExpectFlatColour(client.stillCentre);
    }
}

}  // namespace
}  // namespace zavo

namespace zavo {
namespace {

// A live channel that changes programmes may change its sound from 48 kHz
// stereo to 22.05 kHz mono; the sound device was opened with the format
// GetAudioInfo gave at the first block, so every block keeps that format.
TEST(PlayerSoundFormatTest, AChangeOfRateAndChannelsIsResampledToTheFirstFormat) {
    const std::string path = SamplePath(Sample::kRateSwitchTs);
    ASSERT_FALSE(path.empty());
    CPlayer player;
    PlayerProbe probe;
    player.SetOptions(probe.Options(/*untimed=*/true));
    std::mutex m;
    std::vector<AudioInfo> seen;  // the format at every block
    probe.onAudio = [&] {
        AudioInfo info;
        player.GetAudioInfo(&info);
        std::lock_guard<std::mutex> lock(m);
        seen.push_back(info);
    };
    ASSERT_EQ(probe.Start(player, path), 1);
    ASSERT_TRUE(probe.WaitState(player, kPlayerEnded, 30s)) << "state " << player.GetState();
    std::lock_guard<std::mutex> lock(m);
    ASSERT_FALSE(seen.empty());
    for (const AudioInfo& info : seen) {
        EXPECT_EQ(info.bitsPerSample, 16);
        EXPECT_EQ(info.channels, 2);
        EXPECT_EQ(info.sampleRate, 48000);
    }
    // Two seconds of sound, all of it at 48 kHz stereo 16-bit.
    const double expected = 2.0 * 48000 * 2 * 2;
    EXPECT_NEAR(static_cast<double>(probe.AudioBytes()), expected, expected * 0.08);
}

struct FirstSoundCase {
    const char* name;
    Sample sample;
    bool untimed;
};

class FirstSound : public ::testing::TestWithParam<FirstSoundCase> {};

// The playback window opens its sound output on the first block it gets in
// state 5; a first block delivered in another state would be dropped.
TEST_P(FirstSound, TheFirstSoundCallbackSeesStatePlaying) {
    const FirstSoundCase& c = GetParam();
    const std::string path = SamplePath(c.sample);
    ASSERT_FALSE(path.empty());
    CPlayer player;
    PlayerProbe probe;
    player.SetOptions(probe.Options(c.untimed));
    std::atomic<int> first{-1};
    probe.onAudio = [&] {
        int unset = -1;
        first.compare_exchange_strong(unset, player.GetState());
    };
    ASSERT_EQ(probe.Start(player, path), 1);
    ASSERT_TRUE(probe.WaitFor([&] { return first.load() != -1; }, 20s));
    EXPECT_EQ(first.load(), kPlayerPlaying);
    player.Stop();
}

INSTANTIATE_TEST_SUITE_P(
    Sources, FirstSound,
    ::testing::Values(FirstSoundCase{"av_untimed", Sample::kAvMp4, true},
                      FirstSoundCase{"av_real_time", Sample::kAvMp4, false},
                      FirstSoundCase{"audio_only_untimed", Sample::kAudioOnly, true},
                      FirstSoundCase{"audio_only_real_time", Sample::kAudioOnly, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zavo
