// The playback session against a scripted engine: each scenario runs play
// requests, engine states, ticks and input, and compares what the session did
// to the windows, the engine and the receivers of its messages.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "AddressSigner.h"
#include "BoundedCopy.h"
#include "FilmListMessages.h"
#include "MainWindowMessages.h"
#include "MediaTypes.h"
#include "ParamNames.h"
#include "PlaybackFakes.h"
#include "PlaybackSession.h"
#include "RelayControl.h"
#include "ScratchFolder.h"
#include "SourceResolver.h"

namespace zavo {
namespace {

using test::FakeEngine;
using test::FakeView;

// An empty address is allowed here; PlayChannel refuses such a record, which the request count
// test relies on.
ChannelItem Channel(const char* url) {
    ChannelItem c{};
    CopyText(c.id, "2002");
    CopyText(c.title, "News");
    CopyText(c.url, url);
    return c;
}

// memorytime is the position to resume at, in milliseconds. islocal marks the address as a path on
// this machine.
PlayItem Video(const char* id, const char* url, int memorytime = 0, int islocal = 0) {
    PlayItem v{};
    CopyText(v.id, id);
    CopyText(v.title, "Film");
    CopyText(v.url, url);
    v.memorytime = memorytime;
    v.islocal = islocal;
    return v;
}

// The two addresses take different ways through the session: the rtmp stream is started plainly,
// the http film with the engine's cache, and only the film is handed to the end panel.
constexpr const char* kLive = "rtmp://127.0.0.1/live/news";
constexpr const char* kFilm = "http://127.0.0.1/vod/film.mp4";

// Builds a real session on a real resolver and relay control, with fakes for the engine, the view
// and the relay's surroundings. The members are declared in the order of their dependence, so the
// session is destroyed first and the log last. The fakes hold a pointer to the log, so it must
// outlive them.
class SessionTest : public ::testing::Test {
protected:
    SessionTest() : engine(&log), view(&log) {
        mkdir(proc.File("55").c_str(), 0755);
        // A process entry laid out as in /proc, under the scratch folder that procRoot names
        // below. The relay control thus looks at a made-up process table and not at that of the
        // machine running the tests.
        test::WriteFile(proc.File("55/stat"), "55 (relay_worker) S 1 1 1 0\n");
        RelayEnvironment env;
        env.procRoot = proc.Path();
        env.accepts = [](const RelayEndpoint&) { return true; };
        // A launch reports failure with -1, so no test can start a real process.
        env.launch = [](const LaunchRequest&, std::string*) { return pid_t{-1}; };
        relay = std::make_unique<RelayControl>(env);
        resolver = std::make_unique<SourceResolver>(SourceResolver::Parts{&signer, relay.get()});
        session = std::make_unique<PlaybackSession>(engine, *resolver, view);
        localFile = scratch.File("clip.mkv");
        // The file has to exist, as a missing path leads to the failure screen. Its content is
        // never decoded, since the engine is a fake.
        test::WriteFile(localFile, "not really a film");
    }

    // What happened since the last call.
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        // Swapping empties the same vector the fakes point to. Each call returns only the lines
        // logged since the last, which is why tests call Take() just before the step they check.
        out.swap(log);
        return out;
    }
    void Tick() { session->OnTimer(kSessionTimerTick); }

    // A network request through its advertisement up to the first picture.
    void PastPreroll() {
        // Needs a request that has already started, because starting the advertisement clears this
        // flag and LastStart() would be 0. The tick ends the advertisement, the picture is
        // reported with the generation the engine was given, and the final tick lets the session
        // see the playing state.
        view.adPlayed = true;
        Tick();
        engine.state = kPlayerBuffering;
        session->OnFirstPicture(engine.LastStart(), 1280, 720);
        engine.state = kPlayerPlaying;
        Tick();
    }

    std::vector<std::string> log;
    FakeEngine engine;
    FakeView view;
    test::ScratchFolder proc, scratch;
    std::string localFile;
    AddressSigner signer;
    std::unique_ptr<RelayControl> relay;
    std::unique_ptr<SourceResolver> resolver;
    std::unique_ptr<PlaybackSession> session;
};

// `expected` appears in `got` in this order (other lines may come between).
::testing::AssertionResult InOrder(const std::vector<std::string>& got,
                                   const std::vector<std::string>& expected) {
    // One index walks through the expected lines while the log is read once. With a, x, b in the
    // log and a, b expected, it moves to 1 at a, stays at x and reaches 2 at b. An expected line
    // listed twice needs two lines in the log.
    std::size_t at = 0;
    for (const std::string& line : got) {
        if (at < expected.size() && line == expected[at])
            ++at;
    }
    if (at == expected.size())
        return ::testing::AssertionSuccess();
    // Reports the first expected line that found no match after those before it, so a line logged
    // too early is also called missing.
    std::string all;
    for (const std::string& line : got) all += "\n  " + line;
    return ::testing::AssertionFailure() << "missing '" << expected[at] << "' in:" << all;
}

// Compares whole lines, not prefixes. Tests that mean any line of a kind use rfind with position 0
// instead.
bool Has(const std::vector<std::string>& got, const std::string& line) {
    for (const std::string& l : got)
        if (l == line)
            return true;
    return false;
}

TEST_F(SessionTest, NetworkChannelIsHeldUntilTheAdvertisementHasPlayed) {
    ASSERT_TRUE(session->PlayChannel(Channel(kLive)));
    // The stream is started and paused at once, so it can open behind the advertisement without
    // being seen or heard.
    EXPECT_TRUE(InOrder(Take(), {"title 'News'", "engine release-audio", "clear-video",
                                 std::string("engine start ") + kLive, "engine pause 1", "show ad",
                                 "ad stop", "ad start"}));
    EXPECT_EQ(session->PrerollCounter(), 1);
    EXPECT_EQ(session->ItemKind(), kItemLiveChannel);

    // The movie has not said "play": the stream stays held, the counter runs.
    engine.state = kPlayerPaused;
    // The speed is written with two decimals, so 12.5 reads 12.50.
    engine.speed = 12.5f;
    Tick();
    std::vector<std::string> tick = Take();
    EXPECT_FALSE(Has(tick, "engine pause 0"));
    EXPECT_TRUE(Has(tick, "info 速度：12.50 KB/S"));
    // The counter was 1 after the request and rises by one with each tick while the advertisement
    // runs. It is what limits an advertisement that never reports.
    EXPECT_EQ(session->PrerollCounter(), 2);

    view.adPlayed = true;
    Tick();
    EXPECT_TRUE(
        InOrder(Take(), {"hide ad", "ad stop", "ad reset", "show buffering", "engine pause 0"}));
    EXPECT_EQ(session->PrerollCounter(), 0);

    engine.state = kPlayerBuffering;
    // A picture of 1280x720 in a client area of 640x480 is fitted to the width: 640 * 720 / 1280 =
    // 360 high, with (480 - 360) / 2 = 60 left above it.
    session->OnFirstPicture(session->Generation(), 1280, 720);
    EXPECT_TRUE(InOrder(
        Take(), {"ratio 0.0000", "place 0,60 640x360", "hide buffering", "engine color 0 0 0"}));
    EXPECT_FALSE(session->Opening());
}

TEST_F(SessionTest, TheMoviesPlayEventResumesWithoutWaitingForTheTick) {
    session->PlayChannel(Channel(kLive));
    engine.state = kPlayerPaused;
    Take();
    view.adPlayed = true;
    // Ends the advertisement directly. No tick is sent, so a session that only looked at the
    // played flag on its timer would fail here.
    session->OnPrerollPlayed();
    EXPECT_TRUE(InOrder(Take(), {"hide ad", "show buffering", "engine pause 0"}));
    EXPECT_EQ(session->PrerollCounter(), 0);
}

// Every way an advertisement can go wrong ends it as its error does: the
// programme plays.
struct AdFailureRow {
    const char* what;
    // Takes the session and the view as parameters, because the table is built outside any fixture
    // and has no members to reach.
    void (*fail)(SessionTest&, PlaybackSession&, FakeView&);
};

class AdFailureTest : public SessionTest, public ::testing::WithParamInterface<AdFailureRow> {};

TEST_P(AdFailureTest, ProgrammeResumes) {
    session->PlayChannel(Channel(kLive));
    engine.state = kPlayerPaused;
    Take();
    GetParam().fail(*this, *session, view);
    // The same sequence is required for all three ways, so the viewer gets the programme whichever
    // way the advertisement broke.
    EXPECT_TRUE(InOrder(Take(), {"hide ad", "ad stop", "ad reset", "show buffering",
                                 "button pause-image", "engine pause 0", "engine seek -1"}));
    EXPECT_EQ(session->PrerollCounter(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, AdFailureTest,
    ::testing::Values(AdFailureRow{"PreAdError",
                                   [](SessionTest&, PlaybackSession& s, FakeView&) {
                                       s.OnMessage(UM_PLAYER_AD_EVENT, kAdEventError, 0);
                                   }},
                      AdFailureRow{"hidden by its movie",
                                   [](SessionTest&, PlaybackSession& s, FakeView& v) {
                                       // A first tick runs while the advertisement is still shown.
                                       // The pane is then hidden without telling the session, and
                                       // the next tick has to notice it.
                                       s.OnTimer(kSessionTimerTick);
                                       v.ShowPane(PlayerPane::Advertisement, false);
                                       s.OnTimer(kSessionTimerTick);
                                   }},
                      AdFailureRow{"never says play",
                                   [](SessionTest&, PlaybackSession& s, FakeView&) {
                                       // Runs one tick more than the limit, because the loop
                                       // includes the limit itself.
                                       for (int i = 0; i <= kPrerollLimitTicks; ++i)
                                           s.OnTimer(kSessionTimerTick);
                                   }}),
    [](const auto& info) { return test::AlnumName(info.param.what); });

TEST_F(SessionTest, AnErrorAfterTheAdvertisementEndedChangesNothing) {
    session->PlayChannel(Channel(kLive));
    PastPreroll();
    Take();
    // The event may arrive late. Acting on it again would resume and seek a programme that is
    // already playing.
    session->OnMessage(UM_PLAYER_AD_EVENT, kAdEventError, 0);
    EXPECT_TRUE(Take().empty());
}

TEST_F(SessionTest, LocalFilePlaysAtOnceWithoutAdvertisement) {
    ASSERT_TRUE(session->PlayVideo(Video("7", localFile.c_str(), 0, 1)));
    std::vector<std::string> got = Take();
    EXPECT_TRUE(Has(got, "engine start file:" + localFile));
    // The pause belongs to the advertisement. A local file has none, so a pause here would leave
    // it held with nothing to release it.
    EXPECT_FALSE(Has(got, "engine pause 1"));
    EXPECT_FALSE(Has(got, "ad start"));
    EXPECT_EQ(session->ItemKind(), kItemAddress);
    EXPECT_EQ(session->PrerollCounter(), 0);
}

TEST_F(SessionTest, MissingLocalPathShowsTheFailureScreenAndKeepsIt) {
    ASSERT_TRUE(session->PlayAddress(scratch.File("gone.mkv")));
    // An address is not opened at once: timer 3 waits 500 ms first. The fake fires nothing, so the
    // test sends the tick itself.
    EXPECT_TRUE(InOrder(Take(), {"timer 3 500"}));
    session->OnTimer(kSessionTimerAddress);
    std::vector<std::string> got = Take();
    EXPECT_TRUE(Has(got, "show failure"));
    for (const std::string& line : got) EXPECT_NE(line.rfind("engine start", 0), 0u) << line;
    engine.state = kPlayerStopped;
    Tick();
    // The engine reports a stopped state because nothing was started. A tick that took this for
    // ordinary idleness would remove the screen the user has to see.
    EXPECT_FALSE(Has(Take(), "hide failure"));
}

// The counterpart of the missing path: a player that was never asked for anything has not failed.
TEST_F(SessionTest, IdlePlayerShowsNoFailureScreen) {
    Tick();
    Tick();
    EXPECT_FALSE(Has(Take(), "show failure"));
}

TEST_F(SessionTest, AddressThatNeverOpensShowsTheFailureScreenAfterTheAdvertisement) {
    session->PlayVideo(Video("9", kFilm));
    engine.state = kPlayerPaused;
    view.adPlayed = true;
    Tick();
    // The state is changed only after the tick that ended the advertisement, so the next tick
    // meets an unopened address with no advertisement in front of it.
    engine.state = kPlayerNotOpen;
    Take();
    Tick();
    EXPECT_TRUE(InOrder(Take(), {"hide buffering", "show failure"}));
    // Its refresh button restarts the request.
    session->OnCommand(kPlayerCommandTogglePlay, 0);
    EXPECT_TRUE(Has(Take(), std::string("engine start-cache ") + kFilm));
}

TEST_F(SessionTest, EndOfMediaTellsThePlayListOnceAndReportsPlayTime) {
    session->PlayVideo(Video("9", kFilm));
    PastPreroll();
    // The clock moves 42000 ms after the first picture, and this is the play time reported to the
    // main window below.
    view.now += 42000;
    engine.state = kPlayerEnded;
    Take();
    Tick();
    std::vector<std::string> got = Take();
    EXPECT_TRUE(
        InOrder(got, {"button play-image", "time 00:00:00/00:00:00", "status ''", "title ''",
                      "clear-video", "post main 35 42000 0", "repaint", "library 73 0 0"}));
    // The engine stays in its ended state, so later ticks see the end again. A second message to
    // the play list could make it skip an item.
    Tick();
    EXPECT_FALSE(Has(Take(), "library 73 0 0"));
}

struct EndScreenRow {
    bool live;
    const char* shown;
};

class EndScreenTest : public SessionTest, public ::testing::WithParamInterface<EndScreenRow> {};

// The same engine state leads to different panes: a channel has no video to repeat and gets the
// carousel, a film gets the panel with replay and related videos.
TEST_P(EndScreenTest, SourceEndedShowsTheScreenOfItsKind) {
    if (GetParam().live)
        session->PlayChannel(Channel(kLive));
    else
        session->PlayVideo(Video("9", kFilm));
    PastPreroll();
    engine.state = kPlayerEndScreen;
    Take();
    Tick();
    EXPECT_TRUE(Has(Take(), std::string("show ") + GetParam().shown));
}

INSTANTIATE_TEST_SUITE_P(Kinds, EndScreenTest,
                         ::testing::Values(EndScreenRow{true, "carousel"},
                                           EndScreenRow{false, "end-panel"}));

TEST_F(SessionTest, PlayingVideoWritesSeekBarAndTimeTextWithTrailingBlank) {
    session->PlayVideo(Video("9", kFilm));
    PastPreroll();
    // The bar has 1000 steps: 65400 * 1000 / 3600000 is 18.17, cut to 18, and the cached 1800000
    // gives 500. The text drops the 400 ms and shows 00:01:05.
    engine.cur = 65400;
    engine.cached = 1800000;
    engine.all = 3600000;
    Take();
    Tick();
    EXPECT_TRUE(InOrder(Take(), {"seek 18/500", "time 00:01:05/01:00:00 "}));
    EXPECT_TRUE(view.seekActive);
}

TEST_F(SessionTest, LiveChannelShowsSpeedOnlyAndNoTimeText) {
    session->PlayChannel(Channel(kLive));
    PastPreroll();
    view.ShowPane(PlayerPane::InfoBar, true);
    engine.speed = 0;
    Take();
    Tick();
    std::vector<std::string> got = Take();
    EXPECT_TRUE(Has(got, "info 加载中……"));
    // A live stream has no length, so a played and total time would be meaningless. The line is
    // searched for by its beginning, whatever times it might carry.
    for (const std::string& line : got) EXPECT_NE(line.rfind("time ", 0), 0u) << line;
    EXPECT_FALSE(view.seekActive);
}

TEST_F(SessionTest, ControlsHideFiveTicksAfterTheLastMoveUnlessThePointerRestsOnThem) {
    // The controls hide themselves in full screen only, so the test enters it first.
    session->OnMessage(UM_PLAYER_FULL_SCREEN, 0, 0);
    EXPECT_TRUE(InOrder(Take(), {"main 11 1 0", "cursor shown"}));
    view.ShowPane(PlayerPane::ControlBar, true);
    view.ShowPane(PlayerPane::TitleBar, true);
    // Four ticks must leave the bars alone; the fifth hides them together with the cursor.
    for (int i = 0; i < 4; ++i) Tick();
    EXPECT_FALSE(Has(Take(), "hide control-bar"));
    Tick();
    EXPECT_TRUE(InOrder(Take(), {"hide control-bar", "hide title-bar", "cursor hidden"}));

    session->OnMouseMove(100, 100);
    EXPECT_TRUE(InOrder(Take(), {"show control-bar", "show title-bar", "cursor shown"}));
    // Both distances are exactly 3, which still counts as no movement. Without this tolerance a
    // trembling pointer would keep bringing the controls back.
    session->OnMouseMove(103, 97);  // within 3 pixels: nothing
    EXPECT_TRUE(Take().empty());
    view.pointerOverBars = true;
    // Eight ticks are well past the limit of five, so only the pointer resting on the bars can
    // keep them shown.
    for (int i = 0; i < 8; ++i) Tick();
    EXPECT_FALSE(Has(Take(), "hide control-bar"));
}

TEST_F(SessionTest, NormalLayoutNeverHidesControls) {
    view.ShowPane(PlayerPane::ControlBar, true);
    Take();
    for (int i = 0; i < 8; ++i) Tick();
    session->OnMouseMove(300, 300);
    EXPECT_FALSE(Has(Take(), "hide control-bar"));
}

// Stopping an on-demand video: the counter text, the stored position.
struct StopRow {
    const char* what;
    int islocal;
    // Passed to StopPlayback. It decides whether the library receives the position reached or 0.
    bool keep;
    std::vector<std::string> expected;
    int stored;
};

class StopTest : public SessionTest, public ::testing::WithParamInterface<StopRow> {};

TEST_P(StopTest, ReportsAndStoresThePosition) {
    const StopRow& row = GetParam();
    const std::string url = row.islocal ? localFile : kFilm;
    session->PlayVideo(Video("v1", url.c_str(), 0, row.islocal));
    // A local file has no advertisement to get past, so the first picture is reported directly.
    if (row.islocal) {
        engine.state = kPlayerBuffering;
        session->OnFirstPicture(session->Generation(), 640, 480);
        engine.state = kPlayerPlaying;
    } else {
        PastPreroll();
    }
    engine.cur = 83000;
    Take();
    session->StopPlayback(row.keep, true);
    std::vector<std::string> got = Take();
    // The counter text holds id, address and position. It carries 83000 even when the position is
    // not kept; only the record for the library is set to 0.
    EXPECT_TRUE(InOrder(got, row.expected));
    EXPECT_EQ(view.storedMemorytime, row.stored);
    if (row.islocal) {
        // Stopping a local file stores its position but makes no counter call.
        for (const std::string& line : got) EXPECT_NE(line.rfind("main 19", 0), 0u) << line;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StopTest,
    ::testing::Values(
        StopRow{"kept",
                0,
                true,
                {"main 19 'v1|http://127.0.0.1/vod/film.mp4|83000' 4",
                 "library 75 memorytime 83000 0", "engine stop", "engine release-audio", "repaint"},
                83000},
        StopRow{"not kept",
                0,
                false,
                {"main 19 'v1|http://127.0.0.1/vod/film.mp4|83000' 4", "library 75 memorytime 0 0"},
                0},
        StopRow{"local", 1, true, {"library 75 memorytime 83000 0", "engine stop"}, 83000}));

TEST_F(SessionTest, StopThenNewRequestKeepsThePositionOfTheStop) {
    session->PlayVideo(Video("v1", kFilm));
    PastPreroll();
    engine.cur = 83000;
    session->StopPlayback(true, true);
    // The new request reports the old video once more. Were the engine asked again, it would
    // answer 0 and the position stored by the stop would be overwritten.
    engine.cur = 0;  // the stopped engine no longer knows
    Take();
    session->PlayVideo(Video("v2", kFilm));
    EXPECT_TRUE(InOrder(Take(), {"main 19 'v1|http://127.0.0.1/vod/film.mp4|83000' 4",
                                 "library 75 memorytime 83000 0"}));
}

TEST_F(SessionTest, StopDuringTheAdvertisementKeepsTheResumePositionAndEndsIt) {
    session->PlayVideo(Video("v1", kFilm, 5000));
    engine.state = kPlayerPaused;
    engine.cur = 0;
    Take();
    // The film has not begun and the engine's time is 0. The position of the request, 5000, has to
    // be stored instead, or stopping during an advertisement would lose the viewer's place.
    session->StopPlayback(true, true);
    std::vector<std::string> got = Take();
    EXPECT_TRUE(InOrder(
        got, {"main 19 'v1|http://127.0.0.1/vod/film.mp4|5000' 4", "library 75 memorytime 5000 0",
              "engine stop", "hide ad", "ad stop", "ad reset"}));
    EXPECT_EQ(session->PrerollCounter(), 0);
}

TEST_F(SessionTest, StopAfterTheEndDoesNothing) {
    session->PlayVideo(Video("v1", kFilm));
    PastPreroll();
    // The state alone is enough: no tick has yet handled the end, and the stop still neither
    // reports nor stores anything.
    engine.state = kPlayerEnded;
    Take();
    session->StopPlayback(true, true);
    EXPECT_TRUE(Take().empty());
}

TEST_F(SessionTest, FirstPictureResumesAtTheStoredPosition) {
    session->PlayVideo(Video("v1", kFilm, 61000));
    view.adPlayed = true;
    Tick();
    Take();
    // The seek waits for the first picture. Ending the advertisement, done by the tick before,
    // does not yet move to the stored position.
    session->OnFirstPicture(session->Generation(), 640, 360);
    EXPECT_TRUE(InOrder(Take(), {"engine color 0 0 0", "engine seek 61000"}));
}

struct SeekRow {
    const char* what;
    int cur, all;
    bool forward;
    int expected;  // -1: no seek
};

class SeekTest : public SessionTest, public ::testing::WithParamInterface<SeekRow> {};

// A step is 15000 ms and is held within the film: 40000 back gives 25000, 10000 back would be
// -5000 and becomes 0, and 590000 forward would be 605000 and becomes 600000.
TEST_P(SeekTest, FifteenSecondsWithinTheFilm) {
    const SeekRow& row = GetParam();
    session->PlayVideo(Video("v1", kFilm));
    PastPreroll();
    engine.cur = row.cur;
    engine.all = row.all;
    Take();
    session->OnCommand(kPlayerCommandSeek, row.forward ? 1 : 0);
    EXPECT_TRUE(Has(Take(), "engine seek " + std::to_string(row.expected)));
}

INSTANTIATE_TEST_SUITE_P(Cases, SeekTest,
                         ::testing::Values(SeekRow{"back", 40000, 600000, false, 25000},
                                           SeekRow{"back past start", 10000, 600000, false, 0},
                                           SeekRow{"forward", 40000, 600000, true, 55000},
                                           SeekRow{"past end", 590000, 600000, true, 600000}));

TEST_F(SessionTest, LiveChannelIgnoresSeeks) {
    session->PlayChannel(Channel(kLive));
    PastPreroll();
    engine.cur = 40000;
    Take();
    // Both ways in are tried, the direct call and the key message, since each has to end at the
    // same check for a live channel.
    session->SeekRelative(false);
    session->OnMessage(UM_PLAYER_KEY, kPlayerKeySeekForward, 0);
    EXPECT_TRUE(Take().empty());
}

TEST_F(SessionTest, SeekToStaysWithinTheFilmAndNeverSeeksALiveChannel) {
    session->PlayVideo(Video("v1", kFilm));
    PastPreroll();
    engine.all = 600000;
    Take();
    session->SeekTo(90000);
    session->SeekTo(-5);
    session->SeekTo(700000);
    // The whole log is compared, so each call must give exactly one seek. Values outside are moved
    // to the nearer end and not refused.
    EXPECT_EQ(Take(), (std::vector<std::string>{"engine seek 90000", "engine seek 0",
                                                "engine seek 600000"}));
    // Without a length there is no upper limit to hold the position to, so no seek is made.
    engine.all = 0;  // no length known
    session->SeekTo(1000);
    EXPECT_TRUE(Take().empty());

    session->PlayChannel(Channel(kLive));
    PastPreroll();
    // Gives the channel a length on purpose: the refusal must come from the kind of item and not
    // from a missing length.
    engine.all = 600000;
    Take();
    session->SeekTo(1000);
    EXPECT_TRUE(Take().empty());
}

TEST_F(SessionTest, RequestsAreCountedWithTheirTitles) {
    EXPECT_EQ(session->RequestCount(), 0u);
    session->PlayVideo(Video("v1", kFilm));
    EXPECT_EQ(session->RequestCount(), 1u);
    EXPECT_EQ(session->RequestTitle(), "Film");
    session->PlayChannel(Channel(kLive));
    EXPECT_EQ(session->RequestTitle(), "News");
    session->PlayAddress(localFile);
    // The address is counted although its timer has not fired: the request counts, not the start.
    // Its title is the path itself.
    EXPECT_EQ(session->RequestCount(), 3u);
    EXPECT_EQ(session->RequestTitle(), localFile);
    // A refused request counts nothing.
    EXPECT_FALSE(session->PlayChannel(Channel("")));
    EXPECT_EQ(session->RequestCount(), 3u);
}

TEST_F(SessionTest, ValueChangeSeeksFromTheStartAndSetsColours) {
    session->PlayVideo(Video("v1", kFilm));
    PastPreroll();
    engine.all = 60000;
    Take();
    // A fraction of 0.0 is a real target, the start of the film, and must not be taken for no
    // value.
    PlayerValueChange change{kValueChangeSeek, 0.0, 0};
    session->OnCommand(kPlayerCommandValueChange, PointerLParam(&change));
    // The same record is used for two calls, so the session has to read it during the call and not
    // keep the pointer.
    change.fraction = 0.5;
    session->OnCommand(kPlayerCommandValueChange, PointerLParam(&change));
    PlayerValueChange colour{kValueChangeBrightness, 0.0, -20};
    session->OnCommand(kPlayerCommandValueChange, PointerLParam(&colour));
    PlayerValueChange volume{kValueChangeVolume, 0.25, 0};
    session->OnCommand(kPlayerCommandValueChange, PointerLParam(&volume));
    EXPECT_TRUE(InOrder(Take(), {"engine seek 0", "engine seek 30000", "engine color -20 0 0",
                                 "settings 9", "settings 9"}));
    // A quarter of 65535 is 16383.75, cut to 16383.
    EXPECT_EQ(session->Volume(), 16383);
}

TEST_F(SessionTest, SettingsCommandsAndNextEpisodeGoToTheirReceivers) {
    session->OnCommand(kPlayerCommandMute, 0);
    session->OnCommand(kPlayerCommandToggleSettings, 0);
    session->OnCommand(kPlayerCommandNextEpisode, 0);
    // Compared as a whole, so none of the three commands may reach the engine or any other
    // receiver.
    EXPECT_EQ(Take(), (std::vector<std::string>{"settings 4", "settings 7", "library 74 3 0"}));
}

TEST_F(SessionTest, OpenFileStopsAndPlaysTheChosenPath) {
    // The chosen file is still in its default state, which stands for a cancelled dialog. The
    // running programme must not be stopped for it.
    session->OnCommand(kPlayerCommandOpenFile, 0);  // cancelled: nothing
    EXPECT_TRUE(Take().empty());
    view.chosenFile = {true, true, localFile};
    session->OnCommand(kPlayerCommandOpenFile, 0);
    EXPECT_TRUE(InOrder(Take(), {"engine stop", "timer 3 500"}));
    session->OnTimer(kSessionTimerAddress);
    EXPECT_TRUE(Has(Take(), "engine start file:" + localFile));
}

TEST_F(SessionTest, OpenFileTheCodePageCannotNameShowsTheFailureScreen) {
    // The second flag says whether the path could be expressed in the code page. The question mark
    // stands for a lost character, so opening this path could only miss the file, and the address
    // timer is not even set.
    view.chosenFile = {true, false, scratch.File("x?.mkv")};
    session->OnCommand(kPlayerCommandOpenFile, 0);
    std::vector<std::string> got = Take();
    EXPECT_TRUE(Has(got, "show failure"));
    EXPECT_FALSE(Has(got, "timer 3 500"));
}

TEST_F(SessionTest, ClickPausesAfterTheWaitUnlessADoubleClickFollows) {
    session->PlayVideo(Video("v1", localFile.c_str(), 0, 1));
    engine.state = kPlayerPlaying;
    Take();
    session->OnClick();
    // The click is passed on at once, but the pause waits 300 ms, because the first click of a
    // double click looks the same.
    EXPECT_EQ(Take(), (std::vector<std::string>{"post main 24 1 0", "timer 2 300"}));
    session->OnTimer(kSessionTimerClick);
    EXPECT_TRUE(InOrder(
        Take(), {"kill-timer 2", "engine pause 1", "show pause-overlay", "button play-image"}));

    // The pause above moved the fake engine to its paused state. It has to play again, or the
    // missing pause below would prove nothing.
    engine.state = kPlayerPlaying;
    session->OnClick();
    session->OnDoubleClick();
    session->OnTimer(kSessionTimerClick);  // a late tick of the stopped timer
    std::vector<std::string> got = Take();
    EXPECT_TRUE(InOrder(got, {"post main 24 1 0", "kill-timer 2", "main 11 1 0"}));
    EXPECT_FALSE(Has(got, "engine pause 1"));
    EXPECT_TRUE(session->IsFullScreen());
}

TEST_F(SessionTest, PausingNetworkProgrammeShowsTheAdvertisementsPausedCard) {
    session->PlayChannel(Channel(kLive));
    PastPreroll();
    Take();
    session->OnMessage(UM_PLAYER_PLAY_PAUSE, 0, 0);
    // A paused network programme gets the advertisement pane as a card. It is paused and not
    // started, so the programme is not held behind a new advertisement.
    EXPECT_TRUE(InOrder(Take(), {"engine pause 1", "show pause-overlay", "button play-image",
                                 "show ad", "ad pause"}));
    engine.state = kPlayerPaused;
    session->OnMessage(UM_PLAYER_RESUME, 0, 0);
    EXPECT_TRUE(InOrder(Take(), {"button pause-image", "hide pause-overlay", "hide ad",
                                 "engine pause 0", "engine seek -1"}));
}

TEST_F(SessionTest, PlayerKeysSeekAndRepeatWhileHeldSpaceOncePerPress) {
    session->PlayVideo(Video("v1", kFilm));
    PastPreroll();
    engine.cur = 100000;
    engine.all = 600000;
    session->SetPlayerKeysEnabled(true);
    Take();
    EXPECT_TRUE(session->OnKeyDown(VK_LEFT, false));
    // Repeats come from the session's own timer 4, every 100 ms. If the window system's repeats
    // were taken as well, the two would add up.
    session->OnKeyDown(VK_LEFT, true);  // the window system's repeat: ignored
    session->OnTimer(kSessionTimerKeyRepeat);
    session->OnKeyUp(VK_LEFT);
    session->OnTimer(kSessionTimerKeyRepeat);  // after the release: nothing more
    // Both seeks go to 100000 - 15000 = 85000, because the fake engine's time does not move
    // between them.
    EXPECT_EQ(Take(), (std::vector<std::string>{"engine seek 85000", "timer 4 100",
                                                "engine seek 85000", "kill-timer 4"}));
    session->OnKeyDown(VK_UP, false);
    session->OnKeyUp(VK_UP);
    session->OnKeyDown(VK_SPACE, false);
    session->OnKeyDown(VK_SPACE, true);
    std::vector<std::string> got = Take();
    EXPECT_TRUE(InOrder(got, {"volume up", "engine pause 1"}));
    int pauses = 0;
    // Adds 1 for each matching line. A held space bar must not switch between pause and play with
    // every repeat.
    for (const std::string& line : got) pauses += line == "engine pause 1";
    EXPECT_EQ(pauses, 1);
}

TEST_F(SessionTest, WithoutPlayerKeysArrowsAreLeftToOthers) {
    // False leaves the key to other receivers, such as a list that has the focus. Space and Return
    // are taken even while the player's keys are off.
    EXPECT_FALSE(session->OnKeyDown(VK_LEFT, false));
    EXPECT_TRUE(session->OnKeyDown(VK_SPACE, false));  // swallowed
    EXPECT_TRUE(session->OnKeyDown(VK_RETURN, false));
    EXPECT_TRUE(InOrder(Take(), {"main 11 1 0"}));
}

TEST_F(SessionTest, RequestsInQuickSuccessionStartOnlyTheLast) {
    session->PlayAddress(localFile + "-a");
    session->PlayAddress(localFile);
    // Read before the timer fires, so it is older than the generation the start receives and can
    // stand for an outdated request.
    const std::uint32_t before = session->Generation();
    session->OnTimer(kSessionTimerAddress);
    std::vector<std::string> got = Take();
    int starts = 0;
    for (const std::string& line : got) starts += line.rfind("engine start", 0) == 0;
    // Two requests share one timer and the later address replaces the earlier, so a single tick
    // starts a single file.
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(Has(got, "engine start file:" + localFile));
    // A picture of an older request is dropped.
    session->OnFirstPicture(before, 320, 240);
    EXPECT_FALSE(session->FirstPictureSeen());
    session->OnFirstPicture(session->Generation(), 320, 240);
    EXPECT_TRUE(session->FirstPictureSeen());
}

TEST_F(SessionTest, MissingSoundDeviceStopsWithoutPositionAndTellsOncePerRequest) {
    session->PlayVideo(Video("v1", kFilm, 7000));
    PastPreroll();
    engine.cur = 30000;
    const std::uint32_t generation = session->Generation();
    Take();
    // The same generation is reported twice, which must not open a second notice. The library gets
    // 0, neither the 7000 of the request nor the 30000 reached.
    session->OnSoundDeviceMissing(generation);
    session->OnSoundDeviceMissing(generation);
    std::vector<std::string> got = Take();
    EXPECT_TRUE(InOrder(
        got, {"library 75 memorytime 0 0", "engine stop", "notice 请检查音频设备是否接入"}));
    int notices = 0;
    for (const std::string& line : got) notices += line.rfind("notice", 0) == 0;
    EXPECT_EQ(notices, 1);
}

TEST_F(SessionTest, CarouselRequestCountsTheClickAndOpensTheInfoPage) {
    CarouselEntry entry{};
    CopyText(entry.id, "3021");
    CopyText(entry.title, "Sports");
    CopyText(entry.url, kLive);
    session->OnMessage(UM_PLAYER_PLAY_CAROUSEL, PointerWParam(&entry), 0);
    // The id text becomes a number in the message parameter, so "3021" arrives as 3021. The page
    // and the click are posted before the programme starts.
    EXPECT_TRUE(InOrder(Take(), {"post main 31 3021 1", "post main 35 0 5", "title 'Sports'",
                                 std::string("engine start ") + kLive}));
    // Restart replays the carousel entry (no channel-list record exists).
    engine.state = kPlayerStopped;
    session->OnCommand(kPlayerCommandRestart, 0);
    // The repeated click message shows that the restart goes through the carousel request again
    // and not through an ordinary channel.
    EXPECT_TRUE(Has(Take(), "post main 35 0 5"));
}

TEST_F(SessionTest, ActivationCallsTheCounterWithAnEmptyText) {
    session->OnActivated();
    EXPECT_EQ(Take(), (std::vector<std::string>{"main 19 '' 0"}));
}

TEST_F(SessionTest, InhibitIsHeldWhilePlayingOrBuffering) {
    session->PlayVideo(Video("v1", localFile.c_str(), 0, 1));
    engine.state = kPlayerPlaying;
    Take();
    Tick();
    EXPECT_TRUE(Has(Take(), "inhibit on"));
    engine.state = kPlayerBuffering;
    Tick();
    // Buffering is a short gap in playing. Releasing the inhibit here would let the screen go dark
    // in the middle of a film.
    EXPECT_FALSE(Has(Take(), "inhibit off"));
    engine.state = kPlayerPaused;
    Tick();
    EXPECT_TRUE(Has(Take(), "inhibit off"));

    // Only while the player's window is the active one, and at once.
    engine.state = kPlayerPlaying;
    Tick();
    EXPECT_TRUE(Has(Take(), "inhibit on"));
    view.playerActive = false;
    session->OnActivationChanged();
    // No tick runs between the change and the check, and the exact comparison shows that the
    // activation handler does nothing else.
    EXPECT_EQ(Take(), (std::vector<std::string>{"inhibit off"}));
    Tick();
    // The engine is still playing, so the tick must look at the window too and not take the
    // inhibit back.
    EXPECT_FALSE(Has(Take(), "inhibit on"));
    view.playerActive = true;
    session->OnActivationChanged();
    EXPECT_EQ(Take(), (std::vector<std::string>{"inhibit on"}));
}

TEST_F(SessionTest, PlayingStateGivesThePlayButtonItsPauseImage) {
    session->PlayVideo(Video("v1", localFile.c_str(), 0, 1));
    engine.state = kPlayerPlaying;
    Take();
    Tick();
    EXPECT_TRUE(Has(Take(), "button pause-image"));
}

TEST_F(SessionTest, OnlyAnHttpStartHandsTheVideoToTheEndPanel) {
    session->PlayVideo(Video("301", kFilm));
    EXPECT_EQ(view.endPanelVideos, std::vector<std::string>{"301"});
    // Neither the channel nor the local file below may add an id; the list must still hold 301
    // alone after both.
    session->PlayChannel(Channel(kLive));  // rtmp: not handed
    session->PlayVideo(Video("local", localFile.c_str(), 0, 1));
    EXPECT_EQ(view.endPanelVideos, std::vector<std::string>{"301"});
    session->PlayVideo(Video("302", kFilm));
    EXPECT_EQ(view.endPanelVideos, (std::vector<std::string>{"301", "302"}));
}

}  // namespace
}  // namespace zavo
