// The player window on a private session bus through its MPRIS adapter, with
// the real engine on generated media: what the desktop's media controls read
// (status, metadata, seeking allowed) and what they ask (pause, play, seek,
// volume, next, stop, raise) reach the player.
#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <memory>

#include "BoundedCopy.h"
#include "CDlgPlayer.h"
#include "CPlayerEngine.h"
#include "FilmListMessages.h"
#include "MediaSamples.h"
#include "MediaTypes.h"
#include "MprisPlayerAdapter.h"
#include "PlaybackSession.h"
#include "PlayerMessages.h"
#include "PrivateBus.h"
#include "ScratchFolder.h"
#include "WindowTestKit.h"

namespace zavo {
namespace {

using testkit::WaitUntil;

// The tests play both ends of one bus: a connection named "player" carries the window's adapter,
// and a second one named "client" stands in for the desktop. The fixture builds the window, the
// adapter and the client, but leaves Start() to each test. Requests leave through Call() and
// Get(), which keep the event loop turning until the reply is in, because the adapter answers on
// this same thread. Their effects are then read from the player's session and engine, from the
// recorder in place of the library window, or back over the bus. Times on the bus are
// microseconds, the engine's clock is in milliseconds.
const QString kName = QStringLiteral("org.mpris.MediaPlayer2.ZavoTV");
const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kRoot = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");

// The Seeked signals the desktop hears.
class SeekedLog : public QObject {
    Q_OBJECT
public:
    // Kept in order of arrival, so tests can tell the first jump from the last and count repeats.
    std::vector<qlonglong> seeked;
public slots:
    void OnSeeked(qlonglong position) { seeked.push_back(position); }
};

// Starts from a zeroed record, so fields not set here are zero. The title "clip" is what the
// metadata must give back as xesam:title.
PlayItem LocalVideo(const std::string& path) {
    PlayItem v{};
    CopyText(v.id, "local-1");
    CopyText(v.title, "clip");
    CopyText(v.url, path.c_str());
    v.islocal = 1;
    return v;
}

class MprisAdapterTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::UseScratchXdgFolders();
        // The skip returns from SetUp, so the test body does not run, but TearDown still does. It
        // then meets null pointers and unopened connections, which it copes with.
        if (bus_.Address().isEmpty())
            GTEST_SKIP() << "no dbus-daemon";
        // Stands in for the library window and records just these two messages. It has to outlive
        // the player, which holds its handle: TearDown resets the player first.
        library_ = std::make_unique<testkit::MessageRecorder>(
            std::initializer_list<unsigned>{UM_PLAYLIST_NEXT, UM_PLAYLIST_RESUME});
        PlayerHost host;
        host.library = library_->Handle();
        host.marquee = false;
        host.notice = [](const std::string&) {};
        host.inhibit = [](bool) {};
        player_ = std::make_unique<CDlgPlayer>(nullptr, host);
        player_->resize(640, 480);
        player_->show();
        // A plain pointer, because the window passed as parent deletes the adapter. Start() is
        // left to the tests, so that they can read the state before a film or install hooks first.
        adapter_ = new MprisPlayerAdapter(
            player_.get(), QDBusConnection::connectToBus(bus_.Address(), "player"));
        // A second named connection to the same bus: asking for the name "player" again would
        // return the adapter's own connection, not a separate peer.
        client_ = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(bus_.Address(), "client"));
        ASSERT_TRUE(client_->isConnected());
    }
    void TearDown() override {
        player_.reset();  // the adapter goes with it
        client_.reset();
        // Qt keeps a named connection open until it is disconnected by name, and connectToBus
        // returns the existing one for a name in use. Without these two lines the next test would
        // be handed connections to this test's bus.
        QDBusConnection::disconnectFromBus("player");
        QDBusConnection::disconnectFromBus("client");
    }

    // The call is asynchronous because a blocking one would hold the thread on which the adapter
    // must answer. An unanswered call finishes as an error message after 3 s, before the 5 s wait
    // gives up. An error reply is returned like any other and does not fail here, so callers check
    // the effect.
    QDBusMessage Call(const QString& interface, const QString& method,
                      const QVariantList& args = {}) {
        QDBusMessage call = QDBusMessage::createMethodCall(kName, kPath, interface, method);
        call.setArguments(args);
        QDBusPendingCall pending = client_->asyncCall(call, 3000);
        EXPECT_TRUE(WaitUntil([&] { return pending.isFinished(); }, 5000));
        return pending.reply();
    }
    // The reply holds the value wrapped in a QDBusVariant, hence the second unwrapping. An error
    // gives an invalid QVariant, which reads as false or an empty string, so a polling caller
    // simply tries again.
    QVariant Get(const QString& interface, const QString& name) {
        const QDBusMessage reply = Call(QStringLiteral("org.freedesktop.DBus.Properties"),
                                        QStringLiteral("Get"), {interface, name});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return reply.arguments().at(0).value<QDBusVariant>().variant();
    }
    QString Status() { return Get(kPlayer, QStringLiteral("PlaybackStatus")).toString(); }
    // A map nested in a variant arrives as a still packed QDBusArgument, and the >> operator
    // unpacks it. A plain toMap() would come out empty.
    QVariantMap Metadata() {
        QVariantMap map;
        Get(kPlayer, QStringLiteral("Metadata")).value<QDBusArgument>() >> map;
        return map;
    }
    // Each look is a full round trip over the bus, so this waits for what the desktop would see,
    // not for the engine's own state.
    bool StatusBecomes(const QString& status) {
        return WaitUntil([&] { return Status() == status; }, 8000);
    }
    // Starts the adapter, records its "Seeked" signals in `log` and plays the
    // 6 s ramp film until it runs.
    void PlayRampHearingSeeks(SeekedLog* log) {
        // A failed ASSERT returns only from this helper. Callers wrap it in
        // ASSERT_NO_FATAL_FAILURE so that the test ends too.
        ASSERT_TRUE(adapter_->Start());
        // Subscribed before the film starts, so that an early signal would be caught as well. The
        // slot is matched by its text, so its parameter has to stay the 64-bit type the signal
        // carries.
        ASSERT_TRUE(client_->connect(kName, kPath, kPlayer, QStringLiteral("Seeked"), log,
                                     SLOT(OnSeeked(qlonglong))));
        const std::string film = test::SamplePath(test::Sample::kRamp);
        ASSERT_FALSE(film.empty());
        ASSERT_TRUE(player_->Session().PlayVideo(LocalVideo(film)));
        ASSERT_TRUE(
            WaitUntil([&] { return player_->Engine().GetState() == kPlayerPlaying; }, 10000));
    }

    // Declared first and so destroyed last, after the members that use the bus.
    test::PrivateBus bus_;
    std::unique_ptr<testkit::MessageRecorder> library_;
    std::unique_ptr<CDlgPlayer> player_;
    MprisPlayerAdapter* adapter_ = nullptr;
    std::unique_ptr<QDBusConnection> client_;
};

TEST_F(MprisAdapterTest, OnDemandFilmIsReadAndDrivenOverTheBus) {
    ASSERT_TRUE(adapter_->Start());
    EXPECT_EQ(Status(), QStringLiteral("Stopped"));
    EXPECT_FALSE(Get(kPlayer, QStringLiteral("CanSeek")).toBool());

    const std::string film = test::SamplePath(test::Sample::kRamp);  // 6 s
    ASSERT_FALSE(film.empty());
    ASSERT_TRUE(player_->Session().PlayVideo(LocalVideo(film)));
    ASSERT_TRUE(StatusBecomes(QStringLiteral("Playing")));
    // Waited for on its own, since "Playing" alone does not promise that seeking is allowed yet.
    ASSERT_TRUE(WaitUntil([&] { return Get(kPlayer, QStringLiteral("CanSeek")).toBool(); }, 5000));
    const QVariantMap meta = Metadata();
    EXPECT_EQ(meta.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("clip"));
    // The length is in microseconds: 6 s is 6,000,000, with half a second of tolerance for the
    // generated file.
    EXPECT_NEAR(meta.value(QStringLiteral("mpris:length")).toLongLong(), 6'000'000, 500'000);
    // SetPosition has to name the track it means, so the id is taken from the metadata as a
    // desktop client would do.
    const QDBusObjectPath track =
        meta.value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>();

    Call(kPlayer, QStringLiteral("Pause"));
    ASSERT_TRUE(WaitUntil([&] { return player_->Engine().GetState() == kPlayerPaused; }, 5000));
    EXPECT_TRUE(StatusBecomes(QStringLiteral("Paused")));
    EXPECT_TRUE(player_->IsPaneVisible(PlayerPane::PauseOverlay));

    // SetPosition of the current track seeks; of another track it is ignored.
    Call(kPlayer, QStringLiteral("SetPosition"),
         {QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/zavotv/ZavoTV/track/999"))),
          qlonglong(5'000'000)});
    // The film is paused, so the clock stays where the seek puts it: 3,000,000 microseconds must
    // show as 3000 ms in the engine, give or take 300.
    Call(kPlayer, QStringLiteral("SetPosition"), {QVariant::fromValue(track), qlonglong(3'000'000)});
    EXPECT_TRUE(WaitUntil(
        [&] { return std::abs(player_->Engine().GetCurTime() - 3000) <= 300; }, 15000))
        << player_->Engine().GetCurTime();

    Call(kPlayer, QStringLiteral("Play"));
    ASSERT_TRUE(WaitUntil([&] { return player_->Engine().GetState() == kPlayerPlaying; }, 5000));
    EXPECT_FALSE(player_->IsPaneVisible(PlayerPane::PauseOverlay));

    // The volume goes through the volume bar: 0.25 is knob 14 of 56.
    Call(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"),
         {kPlayer, QStringLiteral("Volume"), QVariant::fromValue(QDBusVariant(0.25))});
    // The volume word is the fraction of 65535 with the rest cut off: 0.25 x 65535 = 16383.75
    // gives 16383.
    EXPECT_TRUE(WaitUntil([&] { return player_->Session().Volume() == 16383; }, 3000))
        << player_->Session().Volume();

    // Next asks the play list for the next episode.
    Call(kPlayer, QStringLiteral("Next"));
    // Counted without a further wait: the message must have reached the recorder by the time
    // Call() returns, and just once.
    ASSERT_EQ(library_->Of(UM_PLAYLIST_NEXT).size(), 1u);
    EXPECT_EQ(library_->Of(UM_PLAYLIST_NEXT)[0].wParam, 3u);

    // Stop stops as the stop button does: the position reaches the play list.
    Call(kPlayer, QStringLiteral("Stop"));
    EXPECT_TRUE(StatusBecomes(QStringLiteral("Stopped")));
    EXPECT_FALSE(library_->Of(UM_PLAYLIST_RESUME).empty());
}

TEST_F(MprisAdapterTest, SeekFromThePlayersOwnControlsIsAnnounced) {
    SeekedLog log;
    ASSERT_NO_FATAL_FAILURE(PlayRampHearingSeeks(&log));
    // Paused through the session and not over the bus, as the player's own button would; the clock
    // then stands still while the polls run.
    player_->Session().SetPaused(true);
    ASSERT_TRUE(WaitUntil([&] { return player_->Engine().GetState() == kPlayerPaused; }, 5000));
    // Playing and pausing move no further than the clock: nothing is announced.
    testkit::ProcessEvents(2 * MprisPlayerAdapter::kPollMs);
    // Makes sure the coming jump is large enough: from below 2.5 s to 5.7 s is more than 3 s.
    ASSERT_LT(player_->Engine().GetCurTime(), 2500);
    EXPECT_TRUE(log.seeked.empty());
    // The seek bar's record at 95 %: a jump well past two seconds, also when the
    // seek buffers (counted as playing, so a poll expects the clock to have run on).
    PlayerValueChange seek{kValueChangeSeek, 0.95, 0};
    // The message carries the address of the local record, so the record has to stay alive until
    // the player has handled it.
    player_->SendMessage(UM_PLAYER_COMMAND, kPlayerCommandValueChange, PointerLParam(&seek));
    ASSERT_TRUE(WaitUntil([&] { return !log.seeked.empty(); }, 15000));
    // 95 % of 6 s is 5.7 s, or 5,700,000 microseconds.
    EXPECT_NEAR(log.seeked.back(), 5'700'000, 400'000);
    testkit::ProcessEvents(2 * MprisPlayerAdapter::kPollMs);
    // Two more polls have passed since the signal; one seek must not be announced again by a later
    // look.
    EXPECT_EQ(log.seeked.size(), 1u);
}

TEST_F(MprisAdapterTest, ASeekThatPlaysOutBeforeTheNextLookIsAnnouncedAtItsTarget) {
    SeekedLog log;
    ASSERT_NO_FATAL_FAILURE(PlayRampHearingSeeks(&log));
    // 99 %: the film ends a few frames later, usually before the adapter looks.
    PlayerValueChange seek{kValueChangeSeek, 0.99, 0};
    player_->SendMessage(UM_PLAYER_COMMAND, kPlayerCommandValueChange, PointerLParam(&seek));
    ASSERT_TRUE(WaitUntil([&] { return !log.seeked.empty(); }, 5000));
    // 0.99 x 6,000,000 = 5,940,000. The first signal is checked, because the target itself must be
    // announced and not a position found later.
    EXPECT_NEAR(log.seeked.front(), 5'940'000, 100'000);
    // Its end is no second jump.
    ASSERT_TRUE(WaitUntil([&] { return player_->Engine().GetState() == kPlayerEnded; }, 10000));
    // Three poll periods give the adapter time to notice the end of the film before the signals
    // are counted.
    testkit::ProcessEvents(3 * MprisPlayerAdapter::kPollMs);
    EXPECT_EQ(log.seeked.size(), 1u);
}

TEST_F(MprisAdapterTest, LiveChannelCannotBeSought) {
    ASSERT_TRUE(adapter_->Start());
    ChannelItem channel{};
    CopyText(channel.id, "2002");
    CopyText(channel.title, "News");
    // Nothing listens there: the channel never opens, it stays a live channel.
    CopyText(channel.url, "http://127.0.0.1:9/live/2002.ts");
    ASSERT_TRUE(player_->Session().PlayChannel(channel));
    // Waiting for the title proves that the adapter has taken up the channel. The two checks below
    // would also hold with nothing loaded, so they mean something only after this.
    ASSERT_TRUE(WaitUntil(
        [&] {
            return Metadata().value(QStringLiteral("xesam:title")).toString() ==
                   QStringLiteral("News");
        },
        5000));
    EXPECT_FALSE(Get(kPlayer, QStringLiteral("CanSeek")).toBool());
    // A live channel has no length entry at all, not one of zero.
    EXPECT_FALSE(Metadata().contains(QStringLiteral("mpris:length")));
}

TEST_F(MprisAdapterTest, RaiseAndQuitRunTheHostsHooks) {
    int raised = 0, quit = 0;
    // The hooks are set before Start(), and here they only count. Quit therefore leaves the window
    // in place, and the fixture takes it down as usual.
    adapter_->SetRaiseHook([&] { ++raised; });
    adapter_->SetQuitHook([&] { ++quit; });
    ASSERT_TRUE(adapter_->Start());
    EXPECT_TRUE(Get(kRoot, QStringLiteral("CanRaise")).toBool());
    EXPECT_TRUE(Get(kRoot, QStringLiteral("CanQuit")).toBool());
    Call(kRoot, QStringLiteral("Raise"));
    Call(kRoot, QStringLiteral("Quit"));
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(quit, 1);
}

TEST(MprisAdapterNoBusTest, WithoutABusThePlayerWorksOn) {
    test::UseScratchXdgFolders();
    PlayerHost host;
    host.marquee = false;
    host.inhibit = [](bool) {};
    // On the stack, and parent of the adapter below, which it deletes when the test ends.
    CDlgPlayer player(nullptr, host);
    auto* adapter =
        new MprisPlayerAdapter(&player, QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), "nobus"));
    // A failed start is reported by the return value alone; the adapter's state can still be read
    // and stays at Stopped.
    EXPECT_FALSE(adapter->Start());
    EXPECT_EQ(adapter->State().status, MprisState::Status::Stopped);
    QDBusConnection::disconnectFromBus("nobus");
}

}  // namespace
}  // namespace zavo

#include "MprisPlayerAdapterTest.moc"
