// The engine over loopback HTTP: on-demand files through the read-ahead
// cache (range requests, figures, seeking, resumed transfers), servers that
// misbehave, and live MPEG-TS with its edge, drops and reconnects.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "CPlayer.h"
#include "MediaHttpServer.h"
#include "MediaSamples.h"
#include "PlayerProbe.h"
#include "RawHttpServer.h"

namespace zavo {
namespace {

using namespace std::chrono_literals;
using test::Contains;
using test::MediaHttpServer;
using test::PlayerProbe;
using test::Sample;
using test::SamplePath;
using test::Show;

// Returns -1 when stat fails, which tells a missing file from an empty one, whose size is 0.
long FileSize(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

// Network tests wait seconds, not the engine's default tens of seconds.
PlayerOptions Quick(PlayerProbe& probe, bool untimed) {
    // Starts from the probe's own options, so whatever they carry stays in force and just the
    // waiting and reconnecting limits change.
    PlayerOptions o = probe.Options(untimed);
    o.openTimeoutMs = 3000;
    o.stallTimeoutMs = 2000;
    // ARelayThatKeepsFailingGivesUpAfterBoundedAttempts counts connections exactly, so a change
    // here must change its expected 4, which is 1 + 3.
    o.reconnectAttempts = 3;
    o.reconnectDelayMs = 100;
    o.reconnectMaxDelayMs = 400;
    return o;
}

TEST(CachedHttpTest, PlaysAFileThroughTheCacheAndReportsItsFigures) {
    MediaHttpServer server;
    ASSERT_TRUE(server.IsListening());
    const std::string path = SamplePath(Sample::kRamp);
    server.AddFile("ramp.mp4", path);
    CPlayer player;
    PlayerProbe probe;
    player.SetOptions(Quick(probe, true));
    ASSERT_EQ(probe.Start(player, server.Url("/files/ramp.mp4"), true), 1);
    ASSERT_TRUE(probe.WaitState(player, kPlayerEnded, 30s)) << player.GetState();
    // The clip runs 6000 ms at 25 pictures per second, so 150 are due. Untimed mode drops none for
    // being late, hence the narrow margin.
    EXPECT_NEAR(static_cast<double>(probe.Pictures().size()), 150, 3);
    float speed = 0;
    int loaded = 0, total = 0;
    player.GetCacheInfo(&speed, &loaded, &total);
    // The cache figures are in whole kilobytes, so the byte size is divided the same way, rounding
    // down.
    EXPECT_EQ(total, FileSize(path) / 1024);
    EXPECT_EQ(loaded, total);  // the whole file is held
    EXPECT_EQ(player.GetCacheTime(), player.GetAllTime());
    EXPECT_NEAR(player.GetAllTime(), 6000, 100);
    const auto ranges = server.RangeHeaders();
    ASSERT_FALSE(ranges.empty());
    EXPECT_NE(ranges[0].find("bytes=0-"), std::string::npos) << ranges[0];
}

TEST(CachedHttpTest, SeeksWhilePausedOverHttp) {
    MediaHttpServer server;
    server.AddFile("ramp.mp4", SamplePath(Sample::kRamp));
    CPlayer player;
    PlayerProbe probe;
    player.SetOptions(Quick(probe, false));
    ASSERT_EQ(probe.Start(player, server.Url("/files/ramp.mp4"), true), 1);
    // Pausing straight after the start keeps the opening pictures from being delivered; the check
    // on the first picture at the end relies on that.
    player.Pause(1);
    // A duration above 0 shows that the file has been opened, so the seek has a known range to
    // land in.
    ASSERT_TRUE(probe.WaitFor([&] { return player.GetAllTime() > 0; }, 10s));
    player.SeekTime(5000);
    ASSERT_TRUE(probe.WaitFor([&] { return !probe.Stills().empty(); }, 10s));
    // At 25 pictures per second, 5000 ms is frame 5 * 25 = 125. The red value of the still encodes
    // the frame number.
    EXPECT_NEAR(test::RampFrame(probe.Stills().back().r), 125, 2);
    EXPECT_EQ(player.GetState(), kPlayerPaused);
    player.Pause(0);
    ASSERT_TRUE(probe.WaitState(player, kPlayerEnded, 15s));
    ASSERT_FALSE(probe.Pictures().empty());
    // The picture list covers the whole run, so its first entry shows that nothing from before the
    // seek was ever delivered as a picture.
    EXPECT_GE(test::RampFrame(probe.Pictures().front().r), 124);
}

// Answers range requests by hand; the first answer breaks off after 60 %.
test::RawReply RangedReply(const std::string& body, const test::RawRequest& r, bool cut) {
    test::RawReply reply;
    reply.contentType = "video/mp4";
    std::size_t from = 0;
    const std::string range = r.Header("Range");
    // rfind with position 0 can match at the start alone, so this is a prefix test. A request
    // without the header gets the whole body with the reply's default status.
    const bool ranged = range.rfind("bytes=", 0) == 0;
    // The number begins after the six characters of "bytes=", and stoul stops at the dash:
    // "bytes=1000-" gives 1000. An end position in the request is ignored.
    if (ranged)
        from = std::stoul(range.substr(6));
    if (ranged) {
        reply.status = 206;
        reply.reason = "Partial Content";
        // The last position is inclusive, hence size - 1. For a body of 1000 bytes asked from 600
        // the header reads "bytes 600-999/1000".
        reply.extraHeaders.push_back("Content-Range: bytes " + std::to_string(from) + "-" +
                                     std::to_string(body.size() - 1) + "/" +
                                     std::to_string(body.size()));
    }
    reply.extraHeaders.push_back("Accept-Ranges: bytes");
    // substr throws when its start lies past the end, so the offset is capped at the size; a
    // request beyond the end then gets an empty body.
    reply.body = body.substr(std::min(from, body.size()));
    if (cut) {
        reply.behaviour = test::Behaviour::CloseAtFraction;
        reply.fraction = 0.6;
    }
    return reply;
}

TEST(CachedHttpTest, SpeedIsNegativeUntilMeasuredThenPositive) {
    const std::string body = test::ReadBytes(SamplePath(Sample::kLiveTs));
    // The gate's mutex, condition and flag are declared before the server because its handler uses
    // them by reference, so they must outlive it.
    std::mutex gateMutex;
    std::condition_variable gateCv;
    bool gateOpen = false;
    test::RawHttpServer server([&](const test::RawRequest& r) {
        // The answer waits until the test has read the figures of an open
        // that has received nothing yet.
        std::unique_lock<std::mutex> lock(gateMutex);
        // The predicate covers spurious wake-ups and also a gate opened before the request
        // arrives, when the notification would already have passed.
        gateCv.wait(lock, [&] { return gateOpen; });
        return RangedReply(body, r, false);
    });
    // May run more than once: the test calls it, and releaseGate calls it again on exit, when
    // setting the flag a second time changes nothing.
    auto openGate = [&] {
        {
            std::lock_guard<std::mutex> lock(gateMutex);
            gateOpen = true;
        }
        gateCv.notify_all();
    };
    // The server's handler must be released before the server stops, even
    // when an assertion below returns early.
    struct OnExit {
        std::function<void()> run;
        ~OnExit() { run(); }
    } releaseGate{openGate};
    CPlayer player;
    PlayerProbe probe;
    player.SetOptions(Quick(probe, false));
    float speed = 0;
    int loaded = 0, total = 0;
    ASSERT_EQ(probe.Start(player, server.Url("/live.ts"), true), 1);
    // Once the request has arrived the connection exists but its answer is held, so the figures
    // read next belong to an open without data.
    ASSERT_TRUE(server.WaitForRequests(1, 10s));
    player.GetCacheInfo(&speed, &loaded, &total);
    EXPECT_LT(speed, 0);
    EXPECT_EQ(loaded, 0);
    openGate();
    // The speed and the duration need not become known in the same moment, so the wait asks for
    // both before the figures are compared.
    ASSERT_TRUE(probe.WaitFor(
        [&] {
            player.GetCacheInfo(&speed, &loaded, &total);
            return speed > 0 && player.GetAllTime() > 0;
        },
        10s));
    EXPECT_EQ(total, static_cast<int>(body.size() / 1024));
    EXPECT_GT(loaded, 0);
    EXPECT_LE(loaded, total);
    // Data must be read before it can be played, so the cached position may never lie behind the
    // playing one.
    EXPECT_GE(player.GetCacheTime(), player.GetCurTime());
}

TEST(CachedHttpTest, ATransferCutMidBodyResumesWithARangeRequest) {
    // Large enough that the cut lies beyond FFmpeg's read-forward distance
    // (64 KB), so the resumption is a range request rather than a re-read.
    const std::string body = test::ReadBytes(SamplePath(Sample::kLiveTs));
    std::atomic<int> served{0};
    // fetch_add returns the count before the increment, so just the first request sees 0 and is
    // cut; later ones are served to the end of the body.
    test::RawHttpServer server(
        [&](const test::RawRequest& r) { return RangedReply(body, r, served.fetch_add(1) == 0); });
    ASSERT_TRUE(server.IsListening());
    CPlayer player;
    PlayerProbe probe;
    player.SetOptions(Quick(probe, true));
    ASSERT_EQ(probe.Start(player, server.Url("/film.ts"), true), 1);
    ASSERT_TRUE(probe.WaitState(player, kPlayerEnded, 30s)) << player.GetState();
    // Twelve seconds at 25 pictures per second make 300. Reaching that number shows that the cut
    // cost no stretch of the film.
    EXPECT_NEAR(static_cast<double>(probe.Pictures().size()), 300, 3);
    bool resumed = false;
    for (const auto& r : server.Requests()) {
        const std::string range = r.Header("Range");
        // An opening request of "bytes=0-" parses to 0 and does not count; a resumption has to ask
        // from a later byte.
        if (range.rfind("bytes=", 0) == 0 && std::stoul(range.substr(6)) > 0)
            resumed = true;
    }
    // The lambda is called on the spot to list the ranges, and runs only when the expectation
    // fails, since gtest evaluates the streamed message just then.
    EXPECT_TRUE(resumed) << [&] {
        std::string all;
        for (const auto& r : server.Requests()) all += "[" + r.Header("Range") + "] ";
        return all;
    }();
}

struct BrokenServerCase {
    // Becomes the last part of the test's name, so it must be unique and hold just letters, digits
    // and underscores.
    const char* name;
    test::RawReply reply;
    bool cached;  // StartCacheHttp rather than Start
};

// Any status other than 200 gets the reason "Not Found", so a case with another code needs its own
// reason text.
test::RawReply Reply(test::Behaviour b, int status, std::string body, double fraction = 1.0) {
    test::RawReply r;
    r.behaviour = b;
    r.status = status;
    r.reason = status == 200 ? "OK" : "Not Found";
    r.contentType = "video/mp4";
    r.body = std::move(body);
    r.fraction = fraction;
    return r;
}

class BrokenServer : public ::testing::TestWithParam<BrokenServerCase> {};

TEST_P(BrokenServer, EndsInTheFailedStateWithoutHanging) {
    const BrokenServerCase& c = GetParam();
    // The parameter is const and shared, so the reply is copied before its body is filled in.
    test::RawReply reply = c.reply;
    // The body "ramp" is a marker for the sample's bytes. They are read here because the
    // parameters are built when tests are registered, even for a run that filters these cases out.
    if (reply.body == "ramp")
        reply.body = test::ReadBytes(SamplePath(Sample::kRamp));
    test::RawHttpServer server(test::Always(reply));
    ASSERT_TRUE(server.IsListening());
    CPlayer player;
    PlayerProbe probe;
    player.SetOptions(Quick(probe, true));
    ASSERT_EQ(probe.Start(player, server.Url("/film.mp4"), c.cached), 1);
    EXPECT_TRUE(probe.WaitState(player, kPlayerNotOpen, 40s)) << player.GetState();
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(player.GetState(), kPlayerNotOpen);
    player.Stop();
    // Stopping after a failed open ends in the stopped state, whereas a player that was never
    // started keeps kPlayerNotOpen.
    EXPECT_EQ(player.GetState(), kPlayerStopped);
}

INSTANTIATE_TEST_SUITE_P(
    Servers, BrokenServer,
    ::testing::Values(
        BrokenServerCase{"not_found_cached", Reply(test::Behaviour::Answer, 404, "<html>no</html>"),
                         true},
        BrokenServerCase{"not_found_direct", Reply(test::Behaviour::Answer, 404, "<html>no</html>"),
                         false},
        BrokenServerCase{"never_answers", Reply(test::Behaviour::NeverAnswer, 200, ""), true},
        BrokenServerCase{"stalls_after_headers",
                         Reply(test::Behaviour::StallAfterHeaders, 200, "ramp"), true},
        BrokenServerCase{"html_instead_of_media",
                         Reply(test::Behaviour::Answer, 200, "<html>login</html>"), true},
        BrokenServerCase{"always_closes_at_half",
                         Reply(test::Behaviour::CloseAtFraction, 200, "ramp", 0.5), true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StopTest, StopDuringAnOpenThatNeverAnswersReturnsAtOnce) {
    test::RawHttpServer server(test::Always(Reply(test::Behaviour::NeverAnswer, 200, "")));
    CPlayer player;
    PlayerProbe probe;
    // Quick would spoil this test: with its 3 s open time-out, a Stop that waited the open out
    // would still return within the 5 s allowed below.
    PlayerOptions o = probe.Options(false);  // the default 10 s open time-out
    player.SetOptions(o);
    ASSERT_EQ(probe.Start(player, server.Url("/live"), false), 1);
    // Without this wait Stop could come before the connection is made, and the unanswered request
    // would not be exercised.
    ASSERT_TRUE(server.WaitForRequests(1, 10s));
    EXPECT_EQ(player.GetState(), kPlayerBuffering);
    const auto before = std::chrono::steady_clock::now();
    player.Stop();
    // Not a timing assertion on the engine's speed: far below the time-out
    // means the open was abandoned rather than waited out.
    EXPECT_LT(std::chrono::steady_clock::now() - before, 5s);
    EXPECT_EQ(player.GetState(), kPlayerStopped);
    EXPECT_TRUE(probe.Pictures().empty());
    EXPECT_EQ(probe.FormatOffers().size(), 0u);
}

class LiveTest : public ::testing::Test {
protected:
    // A failed assertion here skips the test body, but TearDown still runs.
    void SetUp() override {
        ASSERT_TRUE(server_.IsListening());
        const std::string path = SamplePath(Sample::kLiveTs);
        ASSERT_FALSE(path.empty());
        server_.SetLiveSource(path, 12.0);
        player_.SetOptions(Quick(probe_, false));
        // Watching begins before any start, so the recorded states include the earliest ones that
        // the sequence checks look for.
        probe_.Watch(player_);
    }
    void TearDown() override {
        // Members are destroyed in reverse order, so probe_ goes before player_. The player must
        // be stopped here, while the probe that receives its callbacks still exists.
        player_.Stop();
        probe_.StopWatching();
    }
    // An average over the 12 second sample, used to place a drop by stream time: twice this value
    // is about two seconds in.
    std::size_t LiveBytesPerSecond() const {
        return static_cast<std::size_t>(FileSize(SamplePath(Sample::kLiveTs)) / 12);
    }

    MediaHttpServer server_;
    CPlayer player_;
    PlayerProbe probe_;
};

TEST_F(LiveTest, PlaysWithoutDurationAndRejoinsTheEdgeAfterAPause) {
    ASSERT_EQ(probe_.Start(player_, server_.Url("/live.ts"), false), 1);
    ASSERT_TRUE(probe_.WaitState(player_, kPlayerPlaying, 15s)) << Show(probe_.States());
    EXPECT_LE(player_.GetAllTime(), 0);
    ASSERT_TRUE(probe_.WaitFor([&] { return probe_.Pictures().size() > 5; }, 10s));
    float speed = 0;
    int loaded = 0, total = 0;
    ASSERT_TRUE(probe_.WaitFor(
        [&] {
            player_.GetCacheInfo(&speed, &loaded, &total);
            return speed > 0;
        },
        10s));
    // A live stream has no length, so the total stays 0 although the speed is being measured.
    EXPECT_EQ(total, 0);
    // A position means nothing on a live stream.
    const std::size_t before = probe_.Pictures().size();
    player_.Pause(1);
    EXPECT_EQ(player_.GetState(), kPlayerPaused);
    player_.SeekTime(30000);
    // The pause outlasts the moment of the seek, so a late effect of it on the paused state would
    // show, and playback falls behind the live edge.
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(player_.GetState(), kPlayerPaused);
    player_.SeekTime(-1);
    // Marked before resuming, so that what counts as after the mark can only come from the resumed
    // playback.
    probe_.Mark();
    player_.Pause(0);
    ASSERT_TRUE(probe_.WaitFor([&] { return probe_.Pictures().size() > before + 5; }, 10s));
    EXPECT_TRUE(probe_.AnythingAfterMark());
    ASSERT_TRUE(probe_.WaitState(player_, kPlayerPlaying, 10s)) << Show(probe_.States());
    EXPECT_EQ(server_.LiveConnections(), 1);  // the edge without reconnecting
}

TEST_F(LiveTest, ADroppedConnectionIsReconnectedAndPlayingGoesOn) {
    // Two seconds of data let the player reach the playing state before the drop, which the
    // expected sequence starts with.
    server_.DropLive(1, LiveBytesPerSecond() * 2, MediaHttpServer::AfterDrop::kServe);
    ASSERT_EQ(probe_.Start(player_, server_.Url("/live.ts"), false), 1);
    ASSERT_TRUE(probe_.WaitFor([&] { return server_.LiveConnections() >= 2; }, 20s));
    ASSERT_TRUE(probe_.WaitFor(
        [&] {
            // Buffering between two playing states shows that the gap was noticed and refilled,
            // which the connection count alone would not.
            return Contains(probe_.States(), {kPlayerPlaying, kPlayerBuffering, kPlayerPlaying});
        },
        20s))
        << Show(probe_.States());
    const std::size_t shown = probe_.Pictures().size();
    ASSERT_TRUE(probe_.WaitFor([&] { return probe_.Pictures().size() > shown + 10; }, 10s));
}

TEST_F(LiveTest, AStreamThatTheServerEndsShowsTheEndScreen) {
    // Not found after the drop means the stream is over, so the end screen is expected; a server
    // error, in the next test, leads to the failed state instead.
    server_.DropLive(1, LiveBytesPerSecond() * 2, MediaHttpServer::AfterDrop::kNotFound);
    ASSERT_EQ(probe_.Start(player_, server_.Url("/live.ts"), false), 1);
    ASSERT_TRUE(probe_.WaitState(player_, kPlayerEndScreen, 30s)) << Show(probe_.States());
    EXPECT_TRUE(Contains(probe_.States(), {kPlayerPlaying, kPlayerBuffering, kPlayerEndScreen}))
        << Show(probe_.States());
}

TEST_F(LiveTest, ARelayThatKeepsFailingGivesUpAfterBoundedAttempts) {
    server_.DropLive(1, LiveBytesPerSecond() * 2, MediaHttpServer::AfterDrop::kServerError);
    ASSERT_EQ(probe_.Start(player_, server_.Url("/live.ts"), false), 1);
    ASSERT_TRUE(probe_.WaitState(player_, kPlayerNotOpen, 30s)) << Show(probe_.States());
    EXPECT_TRUE(Contains(probe_.States(), {kPlayerPlaying, kPlayerBuffering, kPlayerNotOpen}))
        << Show(probe_.States());
    // One first connection and three attempts, then no more.
    std::this_thread::sleep_for(600ms);
    // The 600 ms wait exceeds the largest reconnect delay in Quick, 400 ms, so a fifth connection
    // would have had time to appear.
    EXPECT_EQ(server_.LiveConnections(), 4);
}

TEST_F(LiveTest, AnHttpStreamWithoutLengthStartedCachedPlaysLive) {
    // The cached start is asked for, but without a length there is no file to hold; the missing
    // duration below shows it is played as live.
    ASSERT_EQ(probe_.Start(player_, server_.Url("/live.ts"), true), 1);
    ASSERT_TRUE(probe_.WaitState(player_, kPlayerPlaying, 15s)) << Show(probe_.States());
    EXPECT_LE(player_.GetAllTime(), 0);
}

}  // namespace
}  // namespace zavo
