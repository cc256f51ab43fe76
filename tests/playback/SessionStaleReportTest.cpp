// Reports of an earlier start against the playback session on a scripted
// engine: a picture or a missing sound device that the engine's threads
// reported for a start the session has since stopped or replaced changes
// nothing, whichever way the session moved on; the current start's reports
// still count; the end panel is handed only the video being played.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "AddressSigner.h"
#include "BoundedCopy.h"
#include "MediaTypes.h"
#include "PlaybackFakes.h"
#include "PlaybackSession.h"
#include "ScratchFolder.h"
#include "SourceResolver.h"

namespace zavo {
namespace {

constexpr const char* kFilm = "http://127.0.0.1/vod/film.mp4";

PlayItem Video(const char* id, const char* url, int memorytime) {
    PlayItem v{};
    CopyText(v.id, id);
    CopyText(v.title, "Film");
    CopyText(v.url, url);
    v.memorytime = memorytime;
    return v;
}

class StaleReportTest : public ::testing::Test {
protected:
    StaleReportTest()
        : engine(&log),
          view(&log),
          resolver({&signer, nullptr, nullptr}),
          session(engine, resolver, view) {
        localFile = scratch.File("clip.mkv");
        test::WriteFile(localFile, "not really a film");
    }

    // An on-demand film past its advertisement and first picture, 83 s in.
    void PlayFilmAt83s() {
        ASSERT_TRUE(session.PlayVideo(Video("v1", kFilm, 7000)));
        view.adPlayed = true;
        session.OnTimer(kSessionTimerTick);
        engine.state = kPlayerBuffering;
        session.OnFirstPicture(engine.LastStart(), 1280, 720);
        engine.state = kPlayerPlaying;
        session.OnTimer(kSessionTimerTick);
        ASSERT_TRUE(session.FirstPictureSeen());
        engine.cur = 83000;
    }

    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }

    std::vector<std::string> log;
    test::FakeEngine engine;
    test::FakeView view;
    test::ScratchFolder scratch;
    std::string localFile;
    AddressSigner signer;
    SourceResolver resolver;
    PlaybackSession session;
};

bool Has(const std::vector<std::string>& got, const std::string& line) {
    for (const std::string& l : got)
        if (l == line)
            return true;
    return false;
}

std::string Lines(const std::vector<std::string>& got) {
    std::string all;
    for (const std::string& line : got) all += "\n  " + line;
    return all;
}

// How the session moves on from the film while one of its callbacks is
// still in flight (inside the engine's Stop).
enum class MoveOn { Stop, NextVideo, OpenFileWaiting, OpenFileStarted, NoSoundDevice };

struct MoveOnCase {
    const char* name;
    MoveOn how;
    int storedAfterMove;  // the film's resume position the play list got
    bool newStart;        // a new start is current afterwards
};

void PrintTo(const MoveOnCase& c, std::ostream* os) {
    *os << c.name;
}

class StaleReportFlowTest : public StaleReportTest,
                            public ::testing::WithParamInterface<MoveOnCase> {};

TEST_P(StaleReportFlowTest, ReportsOfTheStoppedStartChangeNothing) {
    const MoveOnCase& c = GetParam();
    PlayFilmAt83s();
    const std::uint32_t filmStart = engine.LastStart();
    // The film's callbacks report while Stop waits for them, tagged with
    // the start they belong to.
    std::vector<std::uint32_t> inFlight;
    engine.onStop = [&] { inFlight.push_back(engine.LastStart()); };
    switch (c.how) {
        case MoveOn::Stop:
            session.OnCommand(kPlayerCommandStop, 0);
            break;
        case MoveOn::NextVideo:
            ASSERT_TRUE(session.PlayVideo(Video("v2", kFilm, 5000)));
            break;
        case MoveOn::OpenFileWaiting:
            ASSERT_TRUE(session.PlayAddress(localFile));
            break;
        case MoveOn::OpenFileStarted:
            ASSERT_TRUE(session.PlayAddress(localFile));
            session.OnTimer(kSessionTimerAddress);
            break;
        case MoveOn::NoSoundDevice:
            session.OnSoundDeviceMissing(filmStart);
            break;
    }
    engine.onStop = nullptr;
    ASSERT_FALSE(inFlight.empty());
    EXPECT_EQ(inFlight.front(), filmStart);
    EXPECT_EQ(view.storedMemorytime, c.storedAfterMove);
    const std::vector<std::string> moved = Take();
    int notices = 0;
    for (const std::string& line : moved) notices += line.rfind("notice", 0) == 0;
    EXPECT_EQ(notices, c.how == MoveOn::NoSoundDevice ? 1 : 0) << Lines(moved);

    // The late reports of the film: no first picture, no resume seek, no
    // second stop storing 0, no second notice, no overlay change.
    session.OnFirstPicture(filmStart, 1280, 720);
    session.OnSoundDeviceMissing(filmStart);
    EXPECT_EQ(Take(), std::vector<std::string>{});
    EXPECT_FALSE(session.FirstPictureSeen());
    EXPECT_EQ(view.storedMemorytime, c.storedAfterMove);

    if (!c.newStart)
        return;
    EXPECT_NE(engine.LastStart(), filmStart);
    // The new start's own picture still counts.
    engine.state = kPlayerPlaying;
    session.OnFirstPicture(engine.LastStart(), 640, 360);
    EXPECT_TRUE(session.FirstPictureSeen());
    EXPECT_EQ(session.VideoWidth(), 640);
}

INSTANTIATE_TEST_SUITE_P(
    Flows, StaleReportFlowTest,
    ::testing::Values(MoveOnCase{"Stop", MoveOn::Stop, 83000, false},
                      MoveOnCase{"NextVideo", MoveOn::NextVideo, 83000, true},
                      MoveOnCase{"OpenFileWaiting", MoveOn::OpenFileWaiting, 83000, false},
                      MoveOnCase{"OpenFileStarted", MoveOn::OpenFileStarted, 83000, true},
                      MoveOnCase{"NoSoundDevice", MoveOn::NoSoundDevice, 0, false}),
    [](const ::testing::TestParamInfo<MoveOnCase>& info) { return info.param.name; });

TEST_F(StaleReportTest, NextVideoKeepsItsOwnPositionUntilItsOwnPicture) {
    PlayFilmAt83s();
    const std::uint32_t filmStart = engine.LastStart();
    ASSERT_TRUE(session.PlayVideo(Video("v2", kFilm, 5000)));
    EXPECT_EQ(view.storedMemorytime, 83000);  // the film's, into the film's record
    view.adPlayed = true;
    session.OnTimer(kSessionTimerTick);  // the advertisement has played
    engine.state = kPlayerBuffering;
    Take();
    // A late picture of the film is not the new video's first picture: no
    // resume seek yet, and a stop now keeps the new video's 5000, not the
    // position the engine reads (the film's 83 s, or the new start's 0).
    session.OnFirstPicture(filmStart, 1280, 720);
    EXPECT_FALSE(Has(Take(), "engine seek 5000"));
    session.StopPlayback(true, true);
    EXPECT_EQ(view.storedMemorytime, 5000);
    EXPECT_STREQ(session.CurrentVideo().id, "v2");

    // Played again: its own picture seeks to 5000, and a stop 12 s in stores 12000.
    ASSERT_TRUE(session.PlayVideo(session.CurrentVideo()));
    view.adPlayed = true;
    session.OnTimer(kSessionTimerTick);
    engine.state = kPlayerBuffering;
    Take();
    session.OnFirstPicture(engine.LastStart(), 1280, 720);
    EXPECT_TRUE(Has(Take(), "engine seek 5000"));
    engine.state = kPlayerPlaying;
    engine.cur = 12000;
    session.StopPlayback(true, true);
    EXPECT_EQ(view.storedMemorytime, 12000);
}

TEST_F(StaleReportTest, EndPanelIsHandedOnlyTheVideoThatPlays) {
    ASSERT_TRUE(session.PlayVideo(Video("301", kFilm, 0)));
    EXPECT_EQ(view.endPanelVideos, std::vector<std::string>{"301"});
    // An http address or an http channel after it is no video record: the
    // panel forgets 301 (no related list, no replay of it).
    ASSERT_TRUE(session.PlayAddress("http://127.0.0.1/vod/other.mp4"));
    session.OnTimer(kSessionTimerAddress);
    ChannelItem channel{};
    CopyText(channel.id, "2002");
    CopyText(channel.title, "News");
    CopyText(channel.url, "http://127.0.0.1/live/news.ts");
    ASSERT_TRUE(session.PlayChannel(channel));
    EXPECT_EQ(view.endPanelVideos, (std::vector<std::string>{"301", "", ""}));
    ASSERT_TRUE(session.PlayVideo(Video("302", kFilm, 0)));
    EXPECT_EQ(view.endPanelVideos, (std::vector<std::string>{"301", "", "", "302"}));
}

}  // namespace
}  // namespace zavo
