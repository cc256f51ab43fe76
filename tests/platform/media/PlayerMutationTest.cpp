// The engine on damaged media: every seed file, and a few dozen damaged
// copies of each (MediaMutator), played with null outputs untimed; a subset
// also in real time and over loopback http. Every play must settle in state
// 0 (nothing could be played) or 2 (played to its end) within the bound
// below, and stop cleanly. The outcome counts are printed per seed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "CPlayer.h"
#include "MediaHttpServer.h"
#include "MediaMutator.h"
#include "MediaSamples.h"
#include "PlayerProbe.h"
#include "ScratchFolder.h"

namespace zavo {
namespace {

using namespace std::chrono_literals;

#ifdef ZAVO_UNDER_SANITIZER
// Sanitizers make decoding several times slower: a smaller table.
constexpr int kMutationsPerSeed = 24;
constexpr int kWorkers = 4;
#else
constexpr int kMutationsPerSeed = 48;
constexpr int kWorkers = 6;
#endif
// The bound: a play reaches its final state at most this long after the last
// picture or sound it delivered (after the start when it delivered nothing).
constexpr std::int64_t kSettleBoundUs = 10'000'000;
// And no play of a 2 s seed, however damaged, runs longer than this.
constexpr std::int64_t kPlayCapUs = 60'000'000;

enum class Mode { kUntimed, kRealTime, kHttpCached, kHttpRealTime };

const char* ModeName(Mode m) {
    switch (m) {
        case Mode::kUntimed:
            return "untimed";
        case Mode::kRealTime:
            return "real-time";
        case Mode::kHttpCached:
            return "http-cached";
        case Mode::kHttpRealTime:
            return "http-real-time";
    }
    return "?";
}

// The modes a mutation is played in: all untimed from a file; every fifth in
// real time, and two other fifths over http.
std::vector<Mode> ModesOf(int index) {
    std::vector<Mode> modes{Mode::kUntimed};
    if (index % 5 == 0)
        modes.push_back(Mode::kRealTime);
    if (index % 5 == 2)
        modes.push_back(Mode::kHttpCached);
    if (index % 5 == 4)
        modes.push_back(Mode::kHttpRealTime);
    return modes;
}

// Null outputs: every callback takes what it is given and keeps only the
// time of the last delivery.
struct NullOutputs {
    std::atomic<std::int64_t> lastUs{0};
    std::atomic<int> pictures{0};
    std::atomic<std::int64_t> audioBytes{0};

    static void Video(const std::uint8_t**, int, int, int*, void* ctx) {
        auto* self = static_cast<NullOutputs*>(ctx);
        ++self->pictures;
        self->lastUs = test::NowUs();
    }
    static void Audio(const std::uint8_t*, int bytes, void* ctx) {
        auto* self = static_cast<NullOutputs*>(ctx);
        self->audioBytes += bytes;
        self->lastUs = test::NowUs();
    }
    static std::uint32_t Format(std::uint32_t format, void*) { return format; }
    static void Picture(Bitmap&, void*) {}
};

struct Play {
    std::string name;  // what the failure message shows
    std::string url;
    Mode mode;
};

struct Outcome {
    int finalState = -1;  // -1: never settled within the bound
    std::string states;   // the sequence seen, for the failure message
    bool stopped = false;
};

std::int64_t NowUs() {
    return test::NowUs();
}

Outcome PlayOne(const Play& p) {
    const bool untimed = p.mode == Mode::kUntimed || p.mode == Mode::kHttpCached;
    PlayerOptions o;
    o.untimed = untimed;
    o.openTimeoutMs = 5000;
    o.stallTimeoutMs = 5000;
    o.reconnectAttempts = 2;
    CPlayer player;
    player.SetOptions(o);
    NullOutputs out;
    const bool cached = p.mode == Mode::kHttpCached;
    const int taken =
        cached
            ? player.StartCacheHttp(p.url.c_str(), &NullOutputs::Video, &out, &NullOutputs::Audio,
                                    &out, &NullOutputs::Format, &out, &NullOutputs::Picture, &out)
            : player.Start(p.url.c_str(), &NullOutputs::Video, &out, &NullOutputs::Audio, &out,
                           &NullOutputs::Format, &out, &NullOutputs::Picture, &out);
    Outcome r;
    if (taken != 1)
        return r;
    const std::int64_t start = NowUs();
    int last = -1;
    while (true) {
        const int s = player.GetState();
        if (s != last) {
            r.states += std::to_string(s) + " ";
            last = s;
        }
        if (s == kPlayerNotOpen || s == kPlayerEnded) {
            r.finalState = s;
            break;
        }
        const std::int64_t now = NowUs();
        if (now - std::max(start, out.lastUs.load()) > kSettleBoundUs || now - start > kPlayCapUs)
            break;
        std::this_thread::sleep_for(5ms);
    }
    player.Stop();
    r.stopped = player.GetState() == kPlayerStopped;
    return r;
}

// Runs the plays on a few threads at once; results in the plays' order.
std::vector<Outcome> PlayAll(const std::vector<Play>& plays) {
    std::vector<Outcome> results(plays.size());
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([&] {
            for (std::size_t i = next++; i < plays.size(); i = next++)
                results[i] = PlayOne(plays[i]);
        });
    }
    for (auto& t : workers) t.join();
    return results;
}

std::string BaseName(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

std::uint32_t SeedNumber(const std::string& name) {
    std::uint32_t h = 2166136261u;  // FNV-1a of the name: stable per seed file
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return h;
}

class DamagedMedia : public ::testing::TestWithParam<std::string> {
protected:
    static void SetUpTestSuite() {
        server_ = new test::MediaHttpServer();
        folder_ = new test::ScratchFolder();
    }
    static void TearDownTestSuite() {
        delete server_;
        delete folder_;
        server_ = nullptr;
        folder_ = nullptr;
    }
    static test::MediaHttpServer* server_;
    static test::ScratchFolder* folder_;
};
test::MediaHttpServer* DamagedMedia::server_ = nullptr;
test::ScratchFolder* DamagedMedia::folder_ = nullptr;

std::string SeedFor(const std::string& name) {
    for (const std::string& p : test::SeedPaths()) {
        if (BaseName(p) == name)
            return p;
    }
    return "";
}

TEST_P(DamagedMedia, EveryCopySettlesInAFinalStateWithinTheBound) {
    const std::string seedPath = SeedFor(GetParam());
    ASSERT_FALSE(seedPath.empty()) << "ffmpeg could not make " << GetParam();
    ASSERT_TRUE(server_->IsListening());
    const std::string original = test::ReadFile(seedPath);
    ASSERT_FALSE(original.empty());
    const std::string name = BaseName(seedPath);
    const std::string ext = name.substr(name.rfind('.'));
    const std::uint32_t seed = SeedNumber(name);

    std::vector<Play> plays;
    for (Mode m : {Mode::kUntimed, Mode::kRealTime}) plays.push_back({name, seedPath, m});
    for (int i = 0; i < kMutationsPerSeed; ++i) {
        const std::string file = "m" + std::to_string(i) + "-" + name;
        const std::string path = folder_->File(file);
        ASSERT_TRUE(test::WriteFile(path, test::Mutate(original, seed, i)));
        server_->AddFile(file, path);
        const std::string label =
            name + " #" + std::to_string(i) + " (" + test::DamageName(test::DamageOf(i)) + ")";
        for (Mode m : ModesOf(i)) {
            const bool http = m == Mode::kHttpCached || m == Mode::kHttpRealTime;
            plays.push_back({label, http ? server_->Url("/files/" + file) : path, m});
        }
    }
    const std::vector<Outcome> results = PlayAll(plays);

    // The undamaged seed plays to its end in both modes.
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(results[i].finalState, kPlayerEnded)
            << name << " " << ModeName(plays[i].mode) << ": " << results[i].states;
    }
    // Outcomes of the damaged plays per mode: ended (2), failed (0), unsettled.
    int counts[4][3] = {};
    for (std::size_t i = 0; i < plays.size(); ++i) {
        const Outcome& r = results[i];
        EXPECT_TRUE(r.finalState == kPlayerNotOpen || r.finalState == kPlayerEnded)
            << plays[i].name << " " << ModeName(plays[i].mode) << " did not settle: states "
            << r.states;
        EXPECT_TRUE(r.stopped) << plays[i].name << " " << ModeName(plays[i].mode);
        if (i < 2)
            continue;
        const int column = r.finalState == kPlayerEnded     ? 0
                           : r.finalState == kPlayerNotOpen ? 1
                                                            : 2;
        ++counts[static_cast<int>(plays[i].mode)][column];
    }
    int ended = 0, failed = 0, hung = 0;
    std::string perMode;
    for (Mode m : {Mode::kUntimed, Mode::kRealTime, Mode::kHttpCached, Mode::kHttpRealTime}) {
        const int* c = counts[static_cast<int>(m)];
        ended += c[0];
        failed += c[1];
        hung += c[2];
        perMode += std::string(" ") + ModeName(m) + " " + std::to_string(c[0]) + "/" +
                   std::to_string(c[1]) + "/" + std::to_string(c[2]);
    }
    std::printf(
        "[ outcome  ] %s: %zu damaged plays: %d ended (2), %d failed (0), %d unsettled;"
        " per mode ended/failed/unsettled:%s\n",
        name.c_str(), plays.size() - 2, ended, failed, hung, perMode.c_str());
    RecordProperty("ended", ended);
    RecordProperty("failed", failed);
    RecordProperty("unsettled", hung);
}

// A raw H.264 stream has no container and no known length. It is a local
// file, so it is never taken for a live stream: played once, it ends in 2,
// with no reconnect that would replay it or turn its end into a failure.
TEST(LocalFileWithoutLength, PlaysOnceAndEnds) {
    const std::string path = SeedFor("h264.h264");
    ASSERT_FALSE(path.empty());
    for (bool untimed : {true, false}) {
        SCOPED_TRACE(untimed ? "untimed" : "real time");
        CPlayer player;
        test::PlayerProbe probe;
        player.SetOptions(probe.Options(untimed));
        ASSERT_EQ(probe.Start(player, path), 1);
        probe.Watch(player);
        ASSERT_TRUE(probe.WaitState(player, kPlayerEnded, 20s)) << test::Show(probe.States());
        probe.StopWatching();
        for (int s : probe.States()) EXPECT_NE(s, kPlayerNotOpen) << test::Show(probe.States());
        // 2 s at 25 fps, each picture once (untimed delivers every one).
        const auto pictures = probe.Pictures();
        if (untimed) {
            EXPECT_EQ(pictures.size(), 50u);
        } else {
            EXPECT_GE(pictures.size(), 40u);
            EXPECT_LE(pictures.size(), 50u);
            // Its pictures carry no times: they are paced at the stream's
            // 25 per second, not shown all at once.
            ASSERT_FALSE(pictures.empty());
            EXPECT_GE(pictures.back().atUs - pictures.front().atUs, 1'500'000);
        }
        EXPECT_EQ(player.GetAllTime(), 0);  // the length stays unknown
        std::this_thread::sleep_for(300ms);
        EXPECT_EQ(player.GetState(), kPlayerEnded);
        EXPECT_EQ(probe.Pictures().size(), pictures.size());
    }
}

// The same raw stream from a loopback server that gives its size: an
// on-demand file, played once to its end over both network paths, not a
// live stream that "reconnects" at its end and then reports a failure.
TEST(NetworkFileWithoutLength, ASizedFileIsNotLive) {
    const std::string path = SeedFor("h264.h264");
    ASSERT_FALSE(path.empty());
    test::MediaHttpServer server;
    ASSERT_TRUE(server.IsListening());
    server.AddFile("raw.h264", path);
    for (bool cached : {false, true}) {
        SCOPED_TRACE(cached ? "StartCacheHttp" : "Start");
        CPlayer player;
        test::PlayerProbe probe;
        player.SetOptions(probe.Options(/*untimed=*/true));
        ASSERT_EQ(probe.Start(player, server.Url("/files/raw.h264"), cached), 1);
        probe.Watch(player);
        ASSERT_TRUE(probe.WaitState(player, kPlayerEnded, 20s)) << test::Show(probe.States());
        probe.StopWatching();
        for (int s : probe.States()) EXPECT_NE(s, kPlayerNotOpen) << test::Show(probe.States());
        EXPECT_EQ(probe.Pictures().size(), 50u);
    }
}

// Pictures only, from a source that trickles in (a pipe fed in small
// pieces): the presenter runs dry again and again, also at the very end,
// when the decoder already holds the end of the input. The stream must end
// there, not buffer for ever.
TEST(TrickledVideoOnly, EndsAfterRunningDryAtItsEnd) {
    test::ScratchFolder dir;
    const std::string ts = dir.File("video-only.ts");
    const std::string cmd =
        "ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i "
        "testsrc2=size=160x120:rate=25 -t 8 -c:v libx264 -preset ultrafast -g 25 "
        "-pix_fmt yuv420p -f mpegts '" +
        ts + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const std::string bytes = test::ReadFile(ts);
    ASSERT_FALSE(bytes.empty());
    std::signal(SIGPIPE, SIG_IGN);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const std::string fifo = dir.File("pipe" + std::to_string(round) + ".ts");
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        std::thread writer([&] {
            // Waits (bounded) for the player to open the pipe; a reader that
            // goes away ends the writing (EPIPE, SIGPIPE ignored).
            int fd = -1;
            for (int i = 0; i < 1000 && fd < 0; ++i) {
                fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
                if (fd < 0)
                    std::this_thread::sleep_for(10ms);
            }
            if (fd < 0)
                return;
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            // All but the last two TS packets in pieces, then, once the
            // presenter has run dry, the tail and the end of the input.
            const std::size_t tail = bytes.size() - 2 * 188;
            for (std::size_t at = 0; at < tail; at += 4 * 1880) {
                const std::size_t n = std::min<std::size_t>(4 * 1880, tail - at);
                if (::write(fd, bytes.data() + at, n) != static_cast<ssize_t>(n))
                    break;
                std::this_thread::sleep_for(25ms);
            }
            std::this_thread::sleep_for(150ms);
            if (::write(fd, bytes.data() + tail, bytes.size() - tail) < 0) {
                ::close(fd);
                return;
            }
            std::this_thread::sleep_for(150ms);
            ::close(fd);
        });
        PlayerOptions o;
        o.untimed = true;
        o.decoderThreads = 1 + round;
        CPlayer player;
        player.SetOptions(o);
        NullOutputs out;
        // (EXPECT, not ASSERT: the writer thread must be joined below.)
        EXPECT_EQ(player.Start(fifo.c_str(), &NullOutputs::Video, &out, nullptr, nullptr,
                               &NullOutputs::Format, &out, nullptr, nullptr),
                  1);
        test::PlayerProbe waiter;
        waiter.Watch(player);
        EXPECT_TRUE(waiter.WaitState(player, kPlayerEnded, 30s)) << "state " << player.GetState();
        waiter.StopWatching();
        // It ran dry while the pipe trickled (buffering after playing), then ended.
        EXPECT_TRUE(
            test::Contains(waiter.States(), {kPlayerPlaying, kPlayerBuffering, kPlayerEnded}))
            << test::Show(waiter.States());
        EXPECT_EQ(out.pictures.load(), 200);
        player.Stop();
        writer.join();
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, DamagedMedia,
                         ::testing::Values("h264-aac.mp4", "h264-aac.ts", "mpeg2-mp2.ts", "aac.aac",
                                           "mp3.mp3", "h264.mp4", "vp8-vorbis.webm", "h264.h264"),
                         [](const auto& info) {
                             std::string n = info.param;
                             std::replace_if(
                                 n.begin(), n.end(), [](char c) { return !std::isalnum(c); }, '_');
                             return n;
                         });

}  // namespace
}  // namespace zavo
