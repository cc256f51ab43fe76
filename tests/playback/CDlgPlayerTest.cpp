// The player window with the real engine on generated media, offscreen: the
// first picture reaches the video area, a stop leaves it black, the overlays
// follow the session, and its messages reach the main window and the play list.
#include <gtest/gtest.h>

#include <QImage>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <atomic>
#include <fstream>
#include <iterator>
#include <chrono>
#include <thread>
#include <cstdlib>
#include <memory>

#include "BoundedCopy.h"
#include "CDlgExtendHandle.h"
#include "CDlgPlayCtrl.h"
#include "CDlgPlayer.h"
#include "CPictureButton.h"
#include "CPlayerDlg.h"
#include "CPlayerEngine.h"
#include "FilmListMessages.h"
#include "MainWindowMessages.h"
#include "MediaSamples.h"
#include "MediaTypes.h"
#include "ParamNames.h"
#include "PlaybackSession.h"
#include "PlayerConfig.h"
#include "PlayerMessages.h"
#include "ScratchFolder.h"
#include "ShellOpen.h"
#include "WindowTestKit.h"

namespace zavo {
namespace {

using testkit::Grab;
using testkit::MessageRecorder;
using testkit::PixelAt;
using testkit::WaitUntil;

// Builds the smallest play item the tests need; the braces zero the fields that are not set here.
// With islocal set, a stop hands the position to the play list as UM_PLAYLIST_RESUME.
PlayItem LocalVideo(const std::string& path) {
    PlayItem v{};
    CopyText(v.id, "local-1");
    CopyText(v.title, "clip");
    CopyText(v.url, path.c_str());
    v.islocal = 1;
    return v;
}

// Runs a real CDlgPlayer between two recorders, one in the place of the main window and one in the
// place of the play list. Each recorder is given the list of messages it listens for, so a test
// that waits for a new message has to add it there first.
class PlayerWindowTest : public ::testing::Test {
protected:
    PlayerWindowTest()
        : main({UM_COUNTER_CALL, UM_USAGE_EVENT, UM_PLAYER_KEYS, UM_FULL_SCREEN, UM_TOGGLE_LEFT,
                UM_TOGGLE_RIGHT}),
          library({UM_PLAYLIST_ENDED, UM_PLAYLIST_NEXT, UM_PLAYLIST_RESUME}) {
        // This has to come before the player is built, because the constructor reads the saved
        // settings and the destructor writes them.
        test::UseScratchXdgFolders();  // Conf.ini goes to the test's own data folder
        PlayerHost host;
        host.mainWindow = main.Handle();
        host.library = library.Handle();
        host.notice = [this](const std::string& text) { notices.push_back(text); };
        host.marquee = false;
        player = std::make_unique<CDlgPlayer>(nullptr, host);
        player->resize(640, 480);
        player->show();
        // The video area gets its size from the player's layout, so the tests start only once it
        // has the full 640 pixels; clicks and pixel positions below count on that.
        WaitUntil([this] { return player->VideoArea()->width() == 640; }, 2000);
    }
    // The player goes first, while the recorders and the notice list that its host refers to are
    // still alive.
    ~PlayerWindowTest() override { player.reset(); }

    // Takes the pixel from a picture of the whole player, overlays included, at (320, 240) for a
    // 640 by 480 window. An overlay lying there would be read instead of the film.
    QColor Centre() {
        const QImage image = Grab(player.get());
        return PixelAt(image, QPoint(image.width() / 2, image.height() / 2));
    }

    MessageRecorder main;
    MessageRecorder library;
    std::vector<std::string> notices;
    std::unique_ptr<CDlgPlayer> player;
};

TEST_F(PlayerWindowTest, FirstPictureShowsTheFilmAndStopLeavesBlack) {
    const std::string flat = test::SamplePath(test::Sample::kFlat);
    ASSERT_FALSE(flat.empty());
    ASSERT_TRUE(player->Session().PlayVideo(LocalVideo(flat)));
    ASSERT_TRUE(WaitUntil([this] { return player->Session().FirstPictureSeen(); }, 10000));
    // The film's colour (R 48, G 96, B 192) fills the video rectangle.
    ASSERT_TRUE(WaitUntil(
        [this] { return testkit::ColorDistance(Centre(), QColor(48, 96, 192)) < 40; }, 5000))
        << Centre().name().toStdString();
    // These are the film's own measures, not those of the widget. 64 by 48 has the same 4:3 shape
    // as the 640 by 480 window.
    EXPECT_EQ(player->Session().VideoWidth(), 64);
    EXPECT_EQ(player->Session().VideoHeight(), 48);

    player->Session().StopPlayback(true, true);
    ASSERT_TRUE(
        WaitUntil([this] { return testkit::ColorDistance(Centre(), Qt::black) < 10; }, 3000))
        << Centre().name().toStdString();
    // The local video's position went to the play list; no counter text.
    EXPECT_FALSE(library.Of(UM_PLAYLIST_RESUME).empty());
    // Counter calls of other kinds are allowed; just the play time must not be among them after a
    // local video.
    for (const auto& call : main.Of(UM_COUNTER_CALL))
        EXPECT_NE(call.lParam, kCounterPlayTime);
}

TEST_F(PlayerWindowTest, MissingPathShowsTheFailureOverlayOverTheVideo) {
    test::ScratchFolder dir;
    // A missing file is not refused here: the request is accepted and returns true, and the
    // failure shows up later as the overlay, hence the wait.
    ASSERT_TRUE(player->Session().PlayAddress(dir.File("missing.mkv")));
    ASSERT_TRUE(WaitUntil([this] { return player->IsPaneVisible(PlayerPane::Failure); }, 3000));
    const QWidget* failure = player->Pane(PlayerPane::Failure);
    const QImage image = Grab(player.get());
    // The pane's geometry is in the player's coordinates, the same as those of the grabbed
    // picture, so its centre can be used as a pixel position directly.
    const QPoint inside = failure->geometry().center();
    // The overlay paints over the black video area.
    EXPECT_GT(testkit::ColorDistance(PixelAt(image, inside), Qt::black), 20);
    EXPECT_EQ(player->Session().Generation() > 0, true);
}

// The single click comes first, as it would from a real mouse. The full-screen request carries 1
// for going in, and the session must hold the new state itself, since the main window here is only
// a recorder.
TEST_F(PlayerWindowTest, ClickReachesTheMainWindowAndDoubleClickGoesFullScreen) {
    testkit::Click(player->VideoArea(), QPoint(100, 100));
    testkit::MouseDoubleClick(player->VideoArea(), QPoint(100, 100));
    ASSERT_TRUE(WaitUntil([this] { return !main.Of(UM_FULL_SCREEN).empty(); }, 2000));
    EXPECT_EQ(main.Of(UM_FULL_SCREEN).front().wParam, 1u);
    // Posted, so it arrives with the next turn of the loop.
    EXPECT_TRUE(WaitUntil([this] { return !main.Of(UM_PLAYER_KEYS).empty(); }, 2000));
    EXPECT_EQ(main.Of(UM_PLAYER_KEYS).front().wParam, 1u);
    EXPECT_TRUE(player->Session().IsFullScreen());
}

TEST_F(PlayerWindowTest, PlayingFilmEndsAndTellsThePlayListOnce) {
    const std::string film = test::SamplePath(test::Sample::kAvMp4);
    ASSERT_FALSE(film.empty());
    ASSERT_TRUE(player->Session().PlayVideo(LocalVideo(film)));
    // The three-second film ends; the tick sees the end once.
    ASSERT_TRUE(WaitUntil([this] { return !library.Of(UM_PLAYLIST_ENDED).empty(); }, 15000));
    // More than two further seconds give the tick several chances to see the same end again; the
    // count has to stay at 1. The time text is back at zero by then.
    testkit::ProcessEvents(2200);
    EXPECT_EQ(library.Of(UM_PLAYLIST_ENDED).size(), 1u);
    EXPECT_EQ(player->TimeTextShown(), "00:00:00/00:00:00");
}

// Hiding the main window pauses what plays and raising it resumes; after the
// end that must neither bring the last frame back nor the pause image.
TEST_F(PlayerWindowTest, EndedFilmStaysBlackWhenHiddenAndRaisedAgain) {
    const std::string film = test::SamplePath(test::Sample::kAvMp4);
    ASSERT_FALSE(film.empty());
    ASSERT_TRUE(player->Session().PlayVideo(LocalVideo(film)));
    ASSERT_TRUE(WaitUntil([this] { return player->Session().FirstPictureSeen(); }, 10000));
    ASSERT_TRUE(WaitUntil([this] { return !library.Of(UM_PLAYLIST_ENDED).empty(); }, 15000));
    testkit::ProcessEvents(300);

    player->Session().SetPaused(true);  // the main window goes away
    player->hide();
    testkit::ProcessEvents(300);
    player->show();
    player->Session().SetPaused(false);  // and comes back
    testkit::ProcessEvents(500);

    const QRect video = player->VideoArea()->geometry();
    // Without a visible end panel this stays an empty rectangle. Grown by 2 it holds just the
    // points from -2 to 1, and the grid below starts 4 pixels inside the video area, so no sample
    // is lost to it.
    QRect panel;
    if (player->IsPaneVisible(PlayerPane::EndPanel))
        panel = player->Pane(PlayerPane::EndPanel)->geometry();
    const QImage image = Grab(player.get());
    int checked = 0;
    // Samples every 16th pixel instead of one spot, because a leftover frame could show beside the
    // panel. An area of 640 by 480 gives 40 by 30 points before the covered ones are left out.
    for (int y = video.top() + 4; y < video.bottom(); y += 16) {
        for (int x = video.left() + 4; x < video.right(); x += 16) {
            const QPoint at(x, y);
            if (panel.adjusted(-2, -2, 2, 2).contains(at))
                continue;
            bool covered = false;
            // Bars and handles are siblings of the video area and paint their own colours over it,
            // so points under a visible one say nothing about the film. Children that are not
            // widgets come back from the cast as null and are passed over.
            for (const QObject* child : player->children()) {
                const auto* w = qobject_cast<const QWidget*>(child);
                if (w != nullptr && w != player->VideoArea() && w->isVisible() &&
                    w->geometry().contains(at))
                    covered = true;
            }
            if (covered)
                continue;
            ++checked;
            ASSERT_LT(testkit::ColorDistance(PixelAt(image, at), Qt::black), 10)
                << "at " << x << "," << y << ": " << PixelAt(image, at).name().toStdString();
        }
    }
    // Keeps the loop from passing with nothing tested, which would happen if the overlays covered
    // every sample.
    EXPECT_GT(checked, 20);
    EXPECT_FALSE(player->PlayButtonPauseImage());
    EXPECT_FALSE(player->IsPaneVisible(PlayerPane::PauseOverlay));
}

TEST_F(PlayerWindowTest, FailureButtonsRestartAndOpenThePortal) {
    std::vector<QString> opened;
    // Takes the place of the system's way of opening addresses, so no browser starts. Returning
    // true tells the caller that the request was handled.
    const ShellOpenHandler previous = SetShellOpenHandler([&](const ShellOpenRequest& r) {
        opened.push_back(r.target);
        return true;
    });
    test::ScratchFolder dir;
    ASSERT_TRUE(player->Session().PlayAddress(dir.File("missing.mkv")));
    ASSERT_TRUE(WaitUntil([this] { return player->IsPaneVisible(PlayerPane::Failure); }, 3000));
    // Read before the press: a restarted request is known by a higher generation, while the
    // failure pane alone looks the same before and after.
    const std::uint32_t before = player->Session().Generation();
    auto* failure = static_cast<Window*>(player->Pane(PlayerPane::Failure));
    // ASSERT_NE needs a function without a return value and leaves only this lambda, so a missing
    // button is reported and not clicked.
    const auto press = [failure](int id) {
        QWidget* button = failure->GetDlgItem(id);
        ASSERT_NE(button, nullptr);
        testkit::Click(button, QPoint(5, 5));
    };
    // "刷新页面" runs command 1: the request starts again (and fails again).
    press(1002);
    ASSERT_TRUE(WaitUntil([&] { return player->Session().Generation() > before; }, 3000));
    press(1003);
    press(1004);
    // Put back before the next ASSERT, which may leave the test: the lambda refers to the local
    // `opened` and must not outlive it.
    SetShellOpenHandler(previous);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_TRUE(opened[0].startsWith(QStringLiteral("http://")));
    EXPECT_TRUE(opened[1].endsWith(QStringLiteral("/member/index.php/Feel/feedback")));
}

// Goes once round the pause loop: playing, paused through the control bar, playing again through
// the overlay. The button shows the pause image while the film plays and loses it when paused, so
// it is the opposite of the overlay at each stop.
TEST_F(PlayerWindowTest, PauseOverlayPressResumesPlay) {
    const std::string film = test::SamplePath(test::Sample::kAvMp4);
    ASSERT_FALSE(film.empty());
    ASSERT_TRUE(player->Session().PlayVideo(LocalVideo(film)));
    ASSERT_TRUE(WaitUntil([this] { return player->Engine().GetState() == kPlayerPlaying; }, 10000));
    // The tick gives the playing film's button its pause image.
    ASSERT_TRUE(WaitUntil([this] { return player->PlayButtonPauseImage(); }, 3000));
    // The control bar's play button pauses through its command.
    testkit::Click(player->ControlBar()->Button(kIdPlayCtrlPlay), QPoint(5, 5));
    ASSERT_TRUE(
        WaitUntil([this] { return player->IsPaneVisible(PlayerPane::PauseOverlay); }, 3000));
    EXPECT_FALSE(player->PlayButtonPauseImage());
    ASSERT_TRUE(WaitUntil([this] { return player->Engine().GetState() == kPlayerPaused; }, 3000));
    // (32, 32) is the middle of the 64 by 64 overlay. The wait after it asks for any state but
    // paused, so it does not depend on the engine being back at playing at that very moment.
    testkit::Click(player->Pane(PlayerPane::PauseOverlay), QPoint(32, 32));
    ASSERT_TRUE(WaitUntil([this] { return player->Engine().GetState() != kPlayerPaused; }, 3000));
    EXPECT_FALSE(player->IsPaneVisible(PlayerPane::PauseOverlay));
    EXPECT_TRUE(player->PlayButtonPauseImage());
}

TEST_F(PlayerWindowTest, SoundReachesTheDeviceUnlessMuted) {
    const std::string film = test::SamplePath(test::Sample::kAvMp4);
    ASSERT_FALSE(film.empty());
    ASSERT_TRUE(player->Session().PlayVideo(LocalVideo(film)));
    ASSERT_TRUE(WaitUntil([this] { return player->Engine().SoundWrites() > 3; }, 10000));
    EXPECT_TRUE(player->Engine().SoundOpen());

    // Muted: the device stays open but is given nothing more.
    player->Session().SetVolume(0);
    testkit::ProcessEvents(200);  // a write under way finishes
    const int writes = player->Engine().SoundWrites();
    // The two waits add up to one second of a three-second film, so the count stands still because
    // of the mute and not because the film is over.
    testkit::ProcessEvents(800);
    EXPECT_EQ(player->Engine().SoundWrites(), writes);
    EXPECT_TRUE(notices.empty());
}

TEST_F(PlayerWindowTest, NoSoundDeviceStopsAndTellsOnce) {
    const std::string film = test::SamplePath(test::Sample::kAvMp4);
    ASSERT_FALSE(film.empty());
    // A sound driver that does not exist: opening the device fails.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    ASSERT_TRUE(player->Session().PlayVideo(LocalVideo(film)));
    const bool told = WaitUntil([this] { return !notices.empty(); }, 10000);
    // The environment belongs to the whole process. It is set back before the ASSERT so that a
    // failure here does not leave the following tests without a sound driver.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(told);
    // Leaves time for a second notice. The comparison is with a list of exactly one text, which
    // asks the user to check that an audio device is connected, so a repeat would fail it.
    testkit::ProcessEvents(1500);
    EXPECT_EQ(notices, std::vector<std::string>{"请检查音频设备是否接入"});
    EXPECT_NE(player->Engine().GetState(), kPlayerPlaying);
    EXPECT_FALSE(player->Engine().SoundOpen());
}

TEST_F(PlayerWindowTest, RequestsEveryTenthOfASecondEndWithTheLastOnesPicture) {
    const std::string flat = test::SamplePath(test::Sample::kFlat);
    const std::string ramp = test::SamplePath(test::Sample::kRamp);
    const std::string film = test::SamplePath(test::Sample::kAvMp4);
    ASSERT_FALSE(flat.empty() || ramp.empty() || film.empty());
    for (int i = 0; i < 10; ++i) {
        // Even rounds ask for the film and odd ones for the ramp, so each request replaces a
        // different one, after 100 ms, which may be before its first picture has come.
        ASSERT_TRUE(player->Session().PlayVideo(LocalVideo(i % 2 ? ramp : film)));
        testkit::ProcessEvents(100);
    }
    ASSERT_TRUE(player->Session().PlayVideo(LocalVideo(flat)));
    const std::uint32_t last = player->Session().Generation();
    ASSERT_TRUE(WaitUntil([this] { return player->Session().FirstPictureSeen(); }, 10000));
    // The number is taken right after the last request. If it had moved by the time of the first
    // picture, something else would have started a request in between.
    EXPECT_EQ(player->Session().Generation(), last);
    // The size of the last request's film, and only its colour from then on
    // (the 1 s film is sampled within its first half second).
    EXPECT_EQ(player->Session().VideoWidth(), 64);
    EXPECT_EQ(player->Session().VideoHeight(), 48);
    ASSERT_TRUE(WaitUntil(
        [this] { return testkit::ColorDistance(Centre(), QColor(48, 96, 192)) < 40; }, 3000));
    for (int i = 0; i < 5; ++i) {
        testkit::ProcessEvents(60);
        // The one-second film may end during the samples. The area then turns black, which is
        // right and must not be compared with the film's colour.
        if (player->Engine().GetState() != kPlayerPlaying)
            break;
        EXPECT_LT(testkit::ColorDistance(Centre(), QColor(48, 96, 192)), 40)
            << Centre().name().toStdString();
    }
}

TEST_F(PlayerWindowTest, StalledSoundDeviceDoesNotHoldTheStop) {
    const std::string film = test::SamplePath(test::Sample::kRamp);
    ASSERT_FALSE(film.empty());
    // SDL's disk driver writes into a pipe that nobody reads: once the pipe
    // is full the device takes no more blocks.
    test::ScratchFolder dir;
    const std::string fifo = dir.File("sound.fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The reading end is opened first, as opening a pipe for writing waits for a reader.
    // O_NONBLOCK lets this open return at once and later makes an empty pipe give an error instead
    // of holding the drain thread.
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", fifo.c_str(), 1);
    ASSERT_TRUE(player->Session().PlayVideo(LocalVideo(film)));
    const bool opened = WaitUntil([this] { return player->Engine().SoundOpen(); }, 10000);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(opened);
    // The writes stop once the pipe and the three blocks are full.
    int writes = -1;
    // A round counts as stuck when the number of writes equals that of the round before and is
    // still the same 300 ms later. Starting from -1, the first round can never count, so one quiet
    // moment at the beginning is not enough.
    ASSERT_TRUE(WaitUntil(
        [&] {
            const int now = player->Engine().SoundWrites();
            testkit::ProcessEvents(300);
            const bool stuck = now == writes && now == player->Engine().SoundWrites();
            writes = now;
            return stuck;
        },
        10000));

    // The engine's stop must come back although the device still holds its
    // blocks; only then is the pipe drained, so that the device can close.
    std::atomic<bool> done{false};
    std::atomic<bool> drainedAtDeadline{false};
    // Runs beside the StopPlayback call, which keeps the main thread busy. It waits for the engine
    // to report stopped before it reads a byte, so the pipe cannot help the stop along. After 30 s
    // it drains anyway: a hanging stop then becomes a failed check and not a test that never ends.
    std::thread drain([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (player->Engine().GetState() != kPlayerStopped &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Tells the two ways out of the loop apart: true means that the deadline passed with the
        // engine not yet stopped.
        drainedAtDeadline = player->Engine().GetState() != kPlayerStopped;
        char buffer[65536];
        while (!done) {
            // Zero means that no writer has the pipe open and a negative result that it is empty
            // for now. Neither ends the loop, since the device may still write until `done` is
            // set.
            if (read(reader, buffer, sizeof buffer) <= 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    player->Session().StopPlayback(true, true);
    // Set only after the stop has returned, because closing the device may need the pipe read
    // until then. The thread is joined before the descriptor it reads from is closed.
    done = true;
    drain.join();
    close(reader);
    EXPECT_FALSE(drainedAtDeadline);
    EXPECT_FALSE(player->Engine().SoundOpen());
}

TEST_F(PlayerWindowTest, PausedSeekShowsTheStillOfTheNewPosition) {
    const std::string ramp = test::SamplePath(test::Sample::kRamp);  // grey counts the frames
    ASSERT_FALSE(ramp.empty());
    ASSERT_TRUE(player->Session().PlayVideo(LocalVideo(ramp)));
    ASSERT_TRUE(WaitUntil([this] { return player->Engine().GetState() == kPlayerPlaying; }, 10000));
    player->Session().SetPaused(true);
    ASSERT_TRUE(WaitUntil([this] { return player->Engine().GetState() == kPlayerPaused; }, 3000));
    ASSERT_GT(player->Engine().GetAllTime(), 5000);
    // The seek bar's record at half the length: frame 75 of 150.
    PlayerValueChange seek{kValueChangeSeek, 0.5, 0};
    player->SendMessage(UM_PLAYER_COMMAND, kPlayerCommandValueChange, PointerLParam(&seek));
    const auto frameShown = [this] { return test::RampFrame(Centre().red()); };
    // Accepts frames 71 to 79, as a seek need not land on the exact frame and the grey passes
    // through video coding.
    EXPECT_TRUE(WaitUntil([&] { return std::abs(frameShown() - 75) <= 4; }, 15000))
        << "frame " << frameShown();
    // The new still must come without a resume: a player that simply went on playing would also
    // reach frame 75.
    EXPECT_EQ(player->Engine().GetState(), kPlayerPaused);
}

TEST_F(PlayerWindowTest, OverlaysLieOverTheStillPicture) {
    const std::string flat = test::SamplePath(test::Sample::kFlat);
    ASSERT_FALSE(flat.empty());
    ASSERT_TRUE(player->Session().PlayVideo(LocalVideo(flat)));
    ASSERT_TRUE(WaitUntil([this] { return player->Session().FirstPictureSeen(); }, 10000));
    player->Session().SetPaused(true);
    ASSERT_TRUE(
        WaitUntil([this] { return player->IsPaneVisible(PlayerPane::PauseOverlay); }, 3000));
    const QColor film(48, 96, 192);
    // The pause overlay may be there before the still has been painted, so the film's colour is
    // awaited at a spot clear of the overlays before the picture to be measured is taken.
    ASSERT_TRUE(WaitUntil(
        [&] {
            const QImage image = Grab(player.get());
            return testkit::ColorDistance(PixelAt(image, QPoint(320, 200)), film) < 40;
        },
        3000));
    const QImage image = Grab(player.get());
    // The control bar (black at opacity 200) darkens the picture beneath it;
    // its bottom strip holds no button.
    const QColor bar = PixelAt(image, QPoint(300, 477));
    // Opacity 200 of 255 lets 55 / 255 of the film through. The film's 48, 96, 192 become 10, 20,
    // 41 under the black bar.
    EXPECT_LT(testkit::ColorDistance(bar, QColor(48 * 55 / 255, 96 * 55 / 255, 192 * 55 / 255)),
              20)
        << bar.name().toStdString();
    // The title bar likewise, over its dark grey.
    const QColor title = PixelAt(image, QPoint(20, 3));
    // Here the bar's own grey of 20 is added: (20 * 200 + 48 * 55) / 255 = 26, and in the same way
    // 36 and 57 for green and blue.
    EXPECT_LT(testkit::ColorDistance(title, QColor((20 * 200 + 48 * 55) / 255,
                                                   (20 * 200 + 96 * 55) / 255,
                                                   (20 * 200 + 192 * 55) / 255)),
              20)
        << title.name().toStdString();
    // The pause button's picture, not the film, in its place.
    const QRect pause = player->Pane(PlayerPane::PauseOverlay)->geometry();
    EXPECT_EQ(pause, QRect(10, 480 - 109, 64, 64));
    int differing = 0;
    // Looks at 6 by 6 points within the overlay, keeping 8 pixels away from its edges. More than 4
    // of the 36 must differ from the film; the rest may be see-through.
    for (int y = pause.top() + 8; y < pause.bottom() - 8; y += 8)
        for (int x = pause.left() + 8; x < pause.right() - 8; x += 8)
            if (testkit::ColorDistance(PixelAt(image, QPoint(x, y)), film) > 40)
                ++differing;
    EXPECT_GT(differing, 4);
}

// Finds the largest distance from zero in little-endian 16-bit samples; an odd last byte is
// ignored and empty input gives 0. The bytes go through uint8_t so that a negative low byte does
// not spread its sign over the high one. The absolute value is taken as int, so bytes 00 80, which
// are -32768, give 32768 without overflow.
int Peak(const std::vector<char>& s16) {
    int peak = 0;
    for (std::size_t i = 0; i + 1 < s16.size(); i += 2) {
        const auto sample = static_cast<std::int16_t>(static_cast<std::uint8_t>(s16[i]) |
                                                      static_cast<std::uint8_t>(s16[i + 1]) << 8);
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    }
    return peak;
}

// The film's own sound decoded by the ffmpeg command, as 16-bit samples.
std::vector<char> DecodedSound(const std::string& film) {
    std::vector<char> bytes;
    const std::string command = "ffmpeg -v error -i '" + film + "' -vn -f s16le -";
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[65536];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            bytes.insert(bytes.end(), buffer, buffer + n);
        pclose(pipe);
    }
    return bytes;
}

// The sound the device was given, through SDL's disk driver: the film's own
// samples scaled by volume x 1.5.
struct SoundRow {
    const char* what;
    test::Sample sample;
    double volume;
    double gain;  // -1: the device is never opened
};

// PlayerWindowTest is already a ::testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class PlayerSoundTest : public PlayerWindowTest, public ::testing::WithParamInterface<SoundRow> {};

TEST_P(PlayerSoundTest, WhatTheDeviceIsGiven) {
    const SoundRow& row = GetParam();
    const std::string film = test::SamplePath(row.sample);
    ASSERT_FALSE(film.empty());
    test::ScratchFolder dir;
    const std::string out = dir.File("sound.raw");
    PlayerValueChange volume{kValueChangeVolume, row.volume, 0};
    // The volume is set before the film starts, so the whole recording is made at it. A change
    // during play would leave louder or softer samples in the file and spoil the peak.
    player->SendMessage(UM_PLAYER_COMMAND, kPlayerCommandValueChange, PointerLParam(&volume));
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    ASSERT_TRUE(player->Session().PlayVideo(LocalVideo(film)));
    const bool playing =
        WaitUntil([this] { return player->Engine().GetState() == kPlayerPlaying; }, 10000);
    bool opened = false;
    // The condition never becomes true, so this runs for the full 1500 ms. It lets the film play
    // long enough to fill the file and meanwhile remembers whether the device was open at any
    // moment.
    WaitUntil(
        [&] {
            opened = opened || player->Engine().SoundOpen();
            return false;
        },
        1500);
    player->Session().StopPlayback(true, true);  // the device closes and its file is complete
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(playing);
    // The clip without sound must not only be silent: the device stays closed, and so the disk
    // driver's file is never created.
    if (row.gain < 0) {
        EXPECT_FALSE(opened);
        EXPECT_FALSE(test::FileExists(out));
        return;
    }
    ASSERT_TRUE(opened);
    std::ifstream in(out, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A stereo frame of 16-bit samples takes 4 bytes, so 44100 bytes are 11025 frames, a quarter
    // second at 44100 Hz. The muted row has to pass this too: its file has the length but holds
    // only zeros.
    ASSERT_GT(bytes.size(), 44100u);  // at least a quarter second of stereo
    const int peak = Peak(bytes);
    if (row.gain == 0) {
        EXPECT_EQ(peak, 0);
        return;
    }
    const int source = Peak(DecodedSound(film));
    ASSERT_GT(source, 1000);
    // Allows 5 percent either way: a source peak of 8000 at gain 0.75 should give 6000, and 5700
    // to 6300 passes. The sample film must not be much louder than 21845, because 21845 * 1.5
    // already reaches the 16-bit limit of 32767.
    const int expected = static_cast<int>(source * row.gain);
    EXPECT_NEAR(peak, expected, expected / 20) << "the film's own peak " << source;
}

// The names go through AlnumName because GoogleTest accepts only letters, digits and underscores
// in them, and "silent clip" has a space.
INSTANTIATE_TEST_SUITE_P(Cases, PlayerSoundTest,
                         ::testing::Values(SoundRow{"full", test::Sample::kAvMp4, 1.0, 1.5},
                                           SoundRow{"half", test::Sample::kAvMp4, 0.5, 0.75},
                                           SoundRow{"muted", test::Sample::kAvMp4, 0.0, 0},
                                           SoundRow{"silent clip", test::Sample::kVideoOnly, 1.0,
                                                    -1}),
                         [](const auto& info) { return test::AlnumName(info.param.what); });

TEST_F(PlayerWindowTest, PictureAndVolumeSettingsAreSavedAndReadBack) {
    PlayerValueChange volume{kValueChangeVolume, 0.25, 0};
    player->SendMessage(UM_PLAYER_COMMAND, kPlayerCommandValueChange, PointerLParam(&volume));
    PlayerValueChange contrast{kValueChangeContrast, 0.0, -30};
    player->SendMessage(UM_PLAYER_COMMAND, kPlayerCommandValueChange, PointerLParam(&contrast));
    player->SendMessage(UM_PLAYER_ASPECT, 3, 0);
    // The session keeps the volume as the low 16 bits of VolumeWord, not as the fraction, so the
    // same conversion is applied to the expected side.
    EXPECT_EQ(player->Session().Volume(), static_cast<int>(VolumeWord(0.25) & 0xFFFF));
    player.reset();  // destruction writes Conf.ini

    const PlayerConfig saved = PlayerConfig::Load();
    EXPECT_DOUBLE_EQ(saved.volume, 0.25);
    EXPECT_EQ(saved.contrast, -30);
    EXPECT_EQ(saved.scale, 3);

    PlayerHost host;
    host.marquee = false;
    // A second player over the same scratch folder must take up what the first one wrote. The
    // aspect sent as 3 is stored as `scale` and comes back as `aspect`.
    player = std::make_unique<CDlgPlayer>(nullptr, host);
    EXPECT_EQ(player->Session().Volume(), static_cast<int>(VolumeWord(0.25) & 0xFFFF));
    EXPECT_EQ(player->Session().Picture().contrast, -30);
    EXPECT_EQ(player->Session().Picture().aspect, 3);
    // Mute takes the volume to nothing; a second press brings it back.
    player->ControlBar()->SetMuteState(true);
    player->SendMessage(UM_PLAYER_COMMAND, kPlayerCommandMute, 0);
    EXPECT_EQ(player->Session().Volume(), 0);
    player->ControlBar()->SetMuteState(false);
    player->SendMessage(UM_PLAYER_COMMAND, kPlayerCommandMute, 0);
    EXPECT_EQ(player->Session().Volume(), static_cast<int>(VolumeWord(0.25) & 0xFFFF));
}

TEST_F(PlayerWindowTest, PanelHandlesToggleTheMainWindowsPanels) {
    auto* left = static_cast<CDlgExtendHandle*>(player->Pane(PlayerPane::ExtendLeft));
    auto* right = static_cast<CDlgExtendHandle*>(player->Pane(PlayerPane::ExtendRight));
    // Both handles are 10 wide, 58 high and centred: (480 - 58) / 2 = 211. The right one starts at
    // 640 - 10 = 630.
    EXPECT_EQ(left->geometry(), QRect(0, (480 - 58) / 2, 10, 58));
    EXPECT_EQ(right->geometry(), QRect(630, (480 - 58) / 2, 10, 58));
    testkit::Click(left->GetDlgItem(kIdToggleLeftButton), QPoint(4, 20));
    testkit::Click(right->GetDlgItem(kIdToggleRightButton), QPoint(4, 20));
    // Compares the main window's complete list, so one click must give one toggle message and none
    // of the other kinds this recorder listens for.
    EXPECT_EQ(main.Messages(), (std::vector<unsigned>{UM_TOGGLE_LEFT, UM_TOGGLE_RIGHT}));
    EXPECT_TRUE(left->PointsLeft());
    EXPECT_FALSE(right->PointsLeft());
    // One call turns both handles, and they always point in opposite directions in the states
    // checked here.
    player->SetToggleDirection(true);
    EXPECT_FALSE(left->PointsLeft());
    EXPECT_TRUE(right->PointsLeft());
}

TEST_F(PlayerWindowTest, VolumePopupTakesTheWheelAndKeysStepTheVolume) {
    QWidget* popup = player->GetDlgItem(kIdPlayerVolume);
    ASSERT_NE(popup, nullptr);
    // Later checks want the volume to rise twice, so the player has to start with room above this
    // value; at full volume a wheel step up would change nothing.
    const int before = player->Session().Volume();
    // Hidden pop-up: the wheel does nothing, over the player or its video,
    // and does not open the pop-up.
    testkit::Wheel(player.get(), QPoint(300, 200), 120);
    testkit::Wheel(player->VideoArea(), QPoint(100, 100), 120);
    testkit::ProcessEvents(50);
    EXPECT_EQ(player->Session().Volume(), before);
    EXPECT_TRUE(popup->isHidden());
    player->SendMessage(UM_PLAYER_VOLUME_POPUP, 1, 0);
    EXPECT_FALSE(popup->isHidden());
    testkit::Wheel(player.get(), QPoint(300, 200), 120);
    ASSERT_TRUE(WaitUntil([&] { return player->Session().Volume() > before; }, 2000));
    // The video area hands its wheel to the shown pop-up too.
    const int once = player->Session().Volume();
    testkit::Wheel(player->VideoArea(), QPoint(100, 100), 120);
    ASSERT_TRUE(WaitUntil([&] { return player->Session().Volume() > once; }, 2000));
    const int raised = player->Session().Volume();
    // The key message is checked at once, without a wait: SendMessage returns after the handler
    // has run, whereas the wheel's change is awaited.
    player->SendMessage(UM_PLAYER_KEY, kPlayerKeyVolumeDown, 0);
    EXPECT_LT(player->Session().Volume(), raised);
    player->SendMessage(UM_PLAYER_VOLUME_POPUP, 0, 0);
    EXPECT_TRUE(popup->isHidden());
}

TEST_F(PlayerWindowTest, PointerOverTheVideoClosesTheVolumePopup) {
    QWidget* popup = player->GetDlgItem(kIdPlayerVolume);
    QWidget* label = player->GetDlgItem(kIdPlayerVolumeLabel);
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(label, nullptr);
    player->SendMessage(UM_PLAYER_VOLUME_POPUP, 1, 0);
    ASSERT_FALSE(popup->isHidden());
    // Over the pop-up itself it stays.
    testkit::MouseMove(popup, QPoint(5, 20));
    EXPECT_FALSE(popup->isHidden());
    // The video area covers most of the player, so a move over it stands for the pointer having
    // left the pop-up. The percent label has to go together with it.
    testkit::MouseMove(player->VideoArea(), QPoint(200, 150));
    EXPECT_TRUE(popup->isHidden());
    EXPECT_TRUE(label->isHidden());
}

TEST_F(PlayerWindowTest, MiniModeAndBannerReachTheControlBar) {
    CDlgPlayCtrl* bar = player->ControlBar();
    EXPECT_FALSE(bar->MiniMode());
    player->SetMiniMode(true);
    EXPECT_TRUE(bar->MiniMode());
    // The two buttons share one role and swap: in mini mode only the one that leads back to normal
    // is there, and otherwise only the one that leads to mini.
    EXPECT_TRUE(bar->GetDlgItem(kIdPlayCtrlMini)->isHidden());
    EXPECT_FALSE(bar->GetDlgItem(kIdPlayCtrlNormal)->isHidden());
    player->SetMiniMode(false);
    EXPECT_FALSE(bar->GetDlgItem(kIdPlayCtrlMini)->isHidden());
    EXPECT_TRUE(bar->GetDlgItem(kIdPlayCtrlNormal)->isHidden());

    // The banner counts as shown from the start, although the fixture's host has `marquee` off.
    EXPECT_TRUE(bar->BannerShown());
    player->ShowBanner(false);
    EXPECT_FALSE(bar->BannerShown());
    EXPECT_TRUE(bar->GetDlgItem(kIdPlayCtrlMarquee)->isHidden());
    player->ShowBanner(true);
    EXPECT_TRUE(bar->BannerShown());
}

// The player inside a stand-in main window that keeps the counter texts.
class StandInMain : public Window {
public:
    StandInMain() : Window(nullptr, Kind::TopLevel) {
        // The message carries a bare pointer, so the text is copied while the handler runs. Null
        // is kept as "(null)", because a std::string cannot be made from it and because it must
        // stay distinct from an empty text.
        On(UM_COUNTER_CALL, [this](WParam text, LParam which) {
            const char* t = PointerFrom<const char>(text);
            calls.emplace_back(t ? t : "(null)", which);
            return 1;
        });
    }
    std::vector<std::pair<std::string, LParam>> calls;
};

TEST(PlayerActivationTest, ActivatingTheWindowCallsTheCounterWithAnEmptyText) {
    test::UseScratchXdgFolders();
    StandInMain main;
    PlayerHost host;
    host.mainWindow = main.Handle();
    host.marquee = false;
    host.inhibit = [](bool) {};
    // The player is a child of `main` and is deleted with it. It must be inside a top-level window
    // here, since it is that window's activation that is tested.
    auto* player = new CDlgPlayer(&main, host);
    main.resize(640, 480);
    player->MoveWindow(0, 0, 640, 480);
    main.show();
    main.activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return !main.calls.empty(); }, 3000));
    // An empty string is expected, not a null pointer, which StandInMain would have recorded as
    // "(null)".
    EXPECT_EQ(main.calls.front(), (std::pair<std::string, LParam>{"", kCounterOnlinePlay0}));

    // Another window takes the activation; coming back calls again.
    const std::size_t before = main.calls.size();
    Window other(nullptr, Window::Kind::TopLevel);
    other.resize(100, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return other.isActiveWindow(); }, 3000));
    // Losing the activation must not call the counter; only the return may, and by exactly one
    // call.
    EXPECT_EQ(main.calls.size(), before);
    main.activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return main.calls.size() == before + 1; }, 3000));
    EXPECT_EQ(main.calls.back().first, "");
}

// The normal layout brings the hidden bars back when the player is resized,
// unless only the right-hand panel is open.
struct BarsRow {
    bool left, right;
    bool barsBack;
};

class PlayerBarsTest : public ::testing::TestWithParam<BarsRow> {};

TEST_P(PlayerBarsTest, ResizeInTheNormalLayout) {
    test::UseScratchXdgFolders();
    const BarsRow row = GetParam();
    PlayerHost host;
    host.marquee = false;
    host.inhibit = [](bool) {};
    // The callbacks look at `row` whenever the player asks, so `row` is declared before the player
    // and outlives it.
    host.leftPanelOpen = [&] { return row.left; };
    host.rightPanelOpen = [&] { return row.right; };
    host.mainPanelOpen = [&] { return row.left || row.right; };
    CDlgPlayer player(nullptr, host);
    player.resize(640, 480);
    player.show();
    // The bars are hidden after the first layout at 640, so only the later resize to 700 can bring
    // them back.
    player.ShowPane(PlayerPane::ControlBar, false);
    player.ShowPane(PlayerPane::TitleBar, false);
    player.resize(700, 480);
    ASSERT_TRUE(WaitUntil([&] { return player.width() == 700; }, 2000));
    EXPECT_EQ(player.IsPaneVisible(PlayerPane::ControlBar), row.barsBack);
    EXPECT_EQ(player.IsPaneVisible(PlayerPane::TitleBar), row.barsBack);
}

// These are all four combinations of the two panels. In each of them the bars come back exactly
// when the left panel is open, whatever the right one does.
INSTANTIATE_TEST_SUITE_P(Panels, PlayerBarsTest,
                         ::testing::Values(BarsRow{true, false, true}, BarsRow{true, true, true},
                                           BarsRow{false, true, false},
                                           // No panel: not the normal layout (auto-hiding rules).
                                           BarsRow{false, false, false}));

}  // namespace
}  // namespace zavo
