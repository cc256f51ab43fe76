// The MPRIS service on a private session bus, driven the way the desktop's
// media keys and player applets drive it, with a stand-in player behind it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QThread>
#include <functional>
#include <vector>

#include "MprisService.h"
#include "PrivateBus.h"

namespace zavo {
namespace {

// Runs the service and a D-Bus client in one thread on a private bus, so a blocking call would
// never be answered and all waiting goes through WaitFor, which keeps events moving until a
// condition holds or time runs out. A test fills the fake player's state, starts the service, then
// acts through the client. It checks the commands the player recorded, the properties read back
// and the signals logged. The service does not notice changes the test makes to the state by
// itself: Changed or Jumped has to be called before they are announced.
bool WaitFor(const std::function<bool()>& done, int ms = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents returns as soon as nothing is pending, so this short sleep keeps the loop
        // from spinning at full speed.
        QThread::msleep(2);
    }
    // Asked once more, so a condition met in the last round still counts after the time is up.
    return done();
}

// Records each command as text and changes its state as a real player would, so a property read
// afterwards shows the effect. It never tells the service about a change, so signals after a
// command come from the service's own doing.
class FakePlayer : public MprisPlayer {
public:
    MprisState state;
    std::vector<QString> calls;

    MprisState State() const override { return state; }
    void Play() override {
        calls.push_back(QStringLiteral("Play"));
        state.status = MprisState::Status::Playing;
    }
    void Pause() override {
        calls.push_back(QStringLiteral("Pause"));
        state.status = MprisState::Status::Paused;
    }
    void Stop() override {
        calls.push_back(QStringLiteral("Stop"));
        state.status = MprisState::Status::Stopped;
    }
    void Next() override {
        calls.push_back(QStringLiteral("Next"));
        // Only the track moves on and the status stays, so Next on a stopped player leaves it
        // stopped.
        ++state.track;
    }
    void SeekTo(qint64 positionUs) override {
        // The position is part of the recorded text, as in "SeekTo 15000000", so one comparison
        // checks both command and value.
        calls.push_back(QStringLiteral("SeekTo ") + QString::number(positionUs));
        state.positionUs = positionUs;
    }
    void SetVolume(double volume) override {
        calls.push_back(QStringLiteral("SetVolume ") + QString::number(volume));
        state.volume = volume;
    }
};

// What the service sends out: PropertiesChanged and Seeked.
class SignalLog : public QObject {
    Q_OBJECT
public:
    // One map for each PropertiesChanged signal, holding just the properties that signal carried.
    std::vector<QVariantMap> changed;
    std::vector<qlonglong> seeked;
public slots:
    void OnChanged(const QString& interface, const QVariantMap& props, const QStringList&) {
        // The signal names the interface it speaks for, and the root interface shares this object
        // path. Its changes are left out so that counts cover the player alone.
        if (interface == QStringLiteral("org.mpris.MediaPlayer2.Player"))
            changed.push_back(props);
    }
    // The D-Bus 64-bit integer arrives as qlonglong, and the slot has to take that type for the
    // connection to match.
    void OnSeeked(qlonglong position) { seeked.push_back(position); }
};

const QString kName = QStringLiteral("org.mpris.MediaPlayer2.ZavoTV");
const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kRoot = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");

// Times are in microseconds: a programme of 60 seconds, 10 seconds in. Track 7 and these numbers
// are what the expected values below are worked out from.
MprisState OnDemand() {
    MprisState s;
    s.status = MprisState::Status::Playing;
    s.track = 7;
    s.title = QStringLiteral("夜间新闻");
    s.live = false;
    s.lengthUs = 60'000'000;
    s.positionUs = 10'000'000;
    s.volume = 0.5;
    return s;
}

// Leaves the service unstarted, so that each test can fill the player's state first and then call
// Start itself.
class MprisTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An empty address means no private bus could be had, and the tests are then skipped
        // rather than failed.
        if (bus_.Address().isEmpty())
            GTEST_SKIP() << "no dbus-daemon";
        // Two connection names give two separate connections. With one name Qt would hand back the
        // same connection, and the client would not be a peer of its own.
        service_ = std::make_unique<MprisService>(
            &player_, nullptr, QDBusConnection::connectToBus(bus_.Address(), "service"));
        client_ = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(bus_.Address(), "client"));
        ASSERT_TRUE(client_->isConnected());
    }
    void TearDown() override {
        // The service goes before its connection is closed. Both names are then released, because
        // the next test has a new bus and connectToBus would otherwise return the old connection
        // still kept under that name.
        service_.reset();
        client_.reset();
        QDBusConnection::disconnectFromBus("service");
        QDBusConnection::disconnectFromBus("client");
    }

    // Asynchronous calls: the service answers on this same thread.
    QDBusMessage Call(const QString& interface, const QString& method,
                      const QVariantList& args = {}) {
        QDBusMessage call = QDBusMessage::createMethodCall(kName, kPath, interface, method);
        call.setArguments(args);
        // The call's limit of 3 seconds is shorter than WaitFor's 5, so an unanswered call ends as
        // an error reply before the wait gives up.
        QDBusPendingCall pending = client_->asyncCall(call, 3000);
        EXPECT_TRUE(WaitFor([&] { return pending.isFinished(); }));
        return pending.reply();
    }
    // Gives an invalid QVariant when the call fails, which converts to false, 0 or an empty text.
    QVariant Get(const QString& interface, const QString& name) {
        const QDBusMessage reply = Call(QStringLiteral("org.freedesktop.DBus.Properties"),
                                        QStringLiteral("Get"), {interface, name});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        // Properties.Get wraps its result in a D-Bus variant, which is taken off here so callers
        // see the plain value.
        return reply.arguments().at(0).value<QDBusVariant>().variant();
    }
    QVariantMap Metadata() {
        // A nested map arrives still packed as a QDBusArgument, and qdbus_cast unpacks it.
        return qdbus_cast<QVariantMap>(Get(kPlayer, QStringLiteral("Metadata")));
    }
    // Called only by tests that count signals, after Start. SLOT names are looked up at run time,
    // so the signatures here have to match those in SignalLog.
    void Listen() {
        ASSERT_TRUE(client_->connect(kName, kPath,
                                     QStringLiteral("org.freedesktop.DBus.Properties"),
                                     QStringLiteral("PropertiesChanged"), &log_,
                                     SLOT(OnChanged(QString, QVariantMap, QStringList))));
        ASSERT_TRUE(client_->connect(kName, kPath, kPlayer, QStringLiteral("Seeked"), &log_,
                                     SLOT(OnSeeked(qlonglong))));
    }

    // Declared first and so destroyed last: the bus outlives the service and client that use it.
    test::PrivateBus bus_;
    FakePlayer player_;
    std::unique_ptr<MprisService> service_;
    std::unique_ptr<QDBusConnection> client_;
    SignalLog log_;
};

TEST_F(MprisTest, RootIdentityAndHooks) {
    ASSERT_TRUE(service_->Start());
    EXPECT_EQ(Get(kRoot, QStringLiteral("Identity")).toString(), QStringLiteral("ZavoTV"));
    // No hooks installed: neither offered, and asking does nothing harmful.
    EXPECT_FALSE(Get(kRoot, QStringLiteral("CanRaise")).toBool());
    EXPECT_FALSE(Get(kRoot, QStringLiteral("CanQuit")).toBool());
    // Raise without a hook still gets a normal reply, not a D-Bus error.
    EXPECT_EQ(Call(kRoot, QStringLiteral("Raise")).type(), QDBusMessage::ReplyMessage);

    int raised = 0, quit = 0;
    service_->SetRaiseHook([&] { ++raised; });
    service_->SetQuitHook([&] { ++quit; });
    // The hooks came after Start, so the answers are worked out at each read and not fixed when
    // the service starts.
    EXPECT_TRUE(Get(kRoot, QStringLiteral("CanRaise")).toBool());
    EXPECT_TRUE(Get(kRoot, QStringLiteral("CanQuit")).toBool());
    EXPECT_FALSE(Get(kRoot, QStringLiteral("HasTrackList")).toBool());
    Call(kRoot, QStringLiteral("Raise"));
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(quit, 0);
    Call(kRoot, QStringLiteral("Quit"));
    EXPECT_EQ(quit, 1);
}

TEST_F(MprisTest, TransportCommandsReachThePlayer) {
    player_.state = OnDemand();
    ASSERT_TRUE(service_->Start());
    struct Case {
        const char* method;
        const char* call;
        const char* status;
    };
    // The rows run in order on one player and each starts from the state the last one left.
    // PlayPause sends Play after the first row paused, then Pause because it is now playing. Next
    // comes after Stop and so expects "Stopped".
    const Case cases[] = {
        {"Pause", "Pause", "Paused"},     {"PlayPause", "Play", "Playing"},
        {"PlayPause", "Pause", "Paused"}, {"Play", "Play", "Playing"},
        {"Stop", "Stop", "Stopped"},      {"Next", "Next", "Stopped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        player_.calls.clear();
        EXPECT_EQ(Call(kPlayer, QString::fromLatin1(c.method)).type(), QDBusMessage::ReplyMessage);
        // Exactly one command for each request: PlayPause picks Play or Pause and never sends
        // both.
        ASSERT_EQ(player_.calls.size(), 1u);
        EXPECT_EQ(player_.calls[0], QString::fromLatin1(c.call));
        EXPECT_EQ(Get(kPlayer, QStringLiteral("PlaybackStatus")).toString(),
                  QString::fromLatin1(c.status));
    }
    EXPECT_EQ(player_.state.track, 8u);  // Next moved to another programme
}

TEST_F(MprisTest, MetadataOnDemandAndLive) {
    player_.state = OnDemand();
    ASSERT_TRUE(service_->Start());
    QVariantMap meta = Metadata();
    // The track id has to travel as an object path. Sent as a plain string, it would not convert
    // here.
    EXPECT_EQ(meta.value("mpris:trackid").value<QDBusObjectPath>(), MprisService::TrackPath(7));
    EXPECT_EQ(meta.value("xesam:title").toString(), QStringLiteral("夜间新闻"));
    EXPECT_EQ(meta.value("mpris:length").toLongLong(), 60'000'000);
    EXPECT_TRUE(Get(kPlayer, QStringLiteral("CanSeek")).toBool());
    EXPECT_EQ(Get(kPlayer, QStringLiteral("Position")).toLongLong(), 10'000'000);

    player_.state.live = true;
    player_.state.lengthUs = 0;
    // Read again without calling Changed, since property reads take the player's state as it is at
    // that moment.
    meta = Metadata();
    // A live programme has no length, so the entry is left out rather than sent as 0.
    EXPECT_FALSE(meta.contains("mpris:length"));
    EXPECT_EQ(meta.value("xesam:title").toString(), QStringLiteral("夜间新闻"));
    EXPECT_FALSE(Get(kPlayer, QStringLiteral("CanSeek")).toBool());

    player_.state = MprisState{};
    meta = Metadata();
    EXPECT_EQ(meta.value("mpris:trackid").value<QDBusObjectPath>().path(),
              QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
    // With no programme the track id is the only entry: no empty title and no zero length.
    EXPECT_EQ(meta.size(), 1);
}

TEST_F(MprisTest, SeekingOnDemandClampedAndAnnounced) {
    player_.state = OnDemand();
    ASSERT_TRUE(service_->Start());
    Listen();
    // SetPosition names the track it is meant for, so a request made just before a programme
    // change can't move the new one.
    const QVariant track = QVariant::fromValue(MprisService::TrackPath(7));
    struct Case {
        const char* what;
        QString method;
        QVariantList args;
        qint64 expected;  // -1: refused
    };
    // The position carries over from row to row: 10 s plus 5 is 15, 15 minus 99 is held at 0, and
    // 0 plus 99 is held at the 60 s end. SetPosition differs from Seek in that a target outside 0
    // to 60 s is dropped, not clamped. The row for track 6 asks for a valid 1 s, so the track
    // alone refuses it.
    const std::vector<Case> cases = {
        {"forward", "Seek", {qlonglong(5'000'000)}, 15'000'000},
        {"back past the start", "Seek", {qlonglong(-99'000'000)}, 0},
        {"past the end", "Seek", {qlonglong(99'000'000)}, 60'000'000},
        {"set", "SetPosition", {track, qlonglong(30'000'000)}, 30'000'000},
        {"set other track",
         "SetPosition",
         {QVariant::fromValue(MprisService::TrackPath(6)), qlonglong(1'000'000)},
         -1},
        {"set past the end", "SetPosition", {track, qlonglong(61'000'000)}, -1},
        {"set negative", "SetPosition", {track, qlonglong(-1)}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player_.calls.clear();
        // Remembered so that the wait below asks for one signal more than before, whatever earlier
        // rows sent.
        const size_t seeked = log_.seeked.size();
        // Refused requests are answered normally too; the refusal shows only in the player getting
        // no command.
        EXPECT_EQ(Call(kPlayer, c.method, c.args).type(), QDBusMessage::ReplyMessage);
        if (c.expected < 0) {
            EXPECT_TRUE(player_.calls.empty());
            continue;
        }
        ASSERT_EQ(player_.calls.size(), 1u);
        EXPECT_EQ(player_.calls[0], QStringLiteral("SeekTo ") + QString::number(c.expected));
        // The signal is separate from the method's reply and may come after it, so it needs its
        // own wait.
        ASSERT_TRUE(WaitFor([&] { return log_.seeked.size() == seeked + 1; }));
        EXPECT_EQ(log_.seeked.back(), c.expected);
    }
}

TEST_F(MprisTest, LiveRefusesSeeking) {
    player_.state = OnDemand();
    player_.state.live = true;
    player_.state.lengthUs = 0;
    ASSERT_TRUE(service_->Start());
    Call(kPlayer, QStringLiteral("Seek"), {qlonglong(5'000'000)});
    // The track matches and 0 is a valid start, so neither can be the reason for the refusal: what
    // is left is the live programme without a length.
    Call(kPlayer, QStringLiteral("SetPosition"),
         {QVariant::fromValue(MprisService::TrackPath(7)), qlonglong(0)});
    EXPECT_TRUE(player_.calls.empty());
}

TEST_F(MprisTest, VolumeReadAndSetWithinRange) {
    player_.state = OnDemand();
    ASSERT_TRUE(service_->Start());
    Listen();
    EXPECT_DOUBLE_EQ(Get(kPlayer, QStringLiteral("Volume")).toDouble(), 0.5);
    // Properties.Set expects its value inside a D-Bus variant, hence the extra QDBusVariant around
    // the number.
    const auto set = [&](double v) {
        return Call(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"),
                    {kPlayer, QStringLiteral("Volume"), QVariant::fromValue(QDBusVariant(v))});
    };
    EXPECT_EQ(set(0.25).type(), QDBusMessage::ReplyMessage);
    EXPECT_DOUBLE_EQ(player_.state.volume, 0.25);
    set(1.5);
    // Out-of-range values are clamped and still applied: 1.5 becomes 1.0, and -2.0 below becomes
    // 0.0.
    EXPECT_DOUBLE_EQ(player_.state.volume, 1.0);
    set(-2.0);
    EXPECT_DOUBLE_EQ(player_.state.volume, 0.0);
    // The test never calls Changed here, so the service announces a volume set over the bus by
    // itself, once for each of the three new values.
    ASSERT_TRUE(WaitFor([&] { return log_.changed.size() == 3; }));
    EXPECT_DOUBLE_EQ(log_.changed[0].value("Volume").toDouble(), 0.25);
    EXPECT_DOUBLE_EQ(log_.changed[2].value("Volume").toDouble(), 0.0);
}

TEST_F(MprisTest, ChangesAnnouncedButNotTheRunningPosition) {
    // Filled in before Start, so the first Changed below finds nothing new apart from the
    // position.
    player_.state = OnDemand();
    ASSERT_TRUE(service_->Start());
    Listen();
    // Only time passes: nothing to announce.
    player_.state.positionUs += 1'000'000;
    service_->Changed();
    // Paused: the status alone.
    player_.state.status = MprisState::Status::Paused;
    service_->Changed();
    // A live programme starts: new metadata, no more seeking.
    player_.state.status = MprisState::Status::Playing;
    player_.state.track = 8;
    player_.state.title = QStringLiteral("直播");
    player_.state.live = true;
    player_.state.lengthUs = 0;
    service_->Changed();
    // Three calls to Changed but two signals. Signals arrive in order, so finding the pause at
    // index 0 shows that the moved position sent nothing.
    ASSERT_TRUE(WaitFor([&] { return log_.changed.size() == 2; }));
    // The full list of keys is compared: a signal carries only what differs from the last
    // announced state.
    EXPECT_EQ(log_.changed[0].keys(), QStringList{QStringLiteral("PlaybackStatus")});
    EXPECT_EQ(log_.changed[0].value("PlaybackStatus").toString(), QStringLiteral("Paused"));
    const QVariantMap& next = log_.changed[1];
    EXPECT_EQ(next.value("PlaybackStatus").toString(), QStringLiteral("Playing"));
    EXPECT_FALSE(next.value("CanSeek").toBool());
    // Needed beside the check above, because a missing key would read as false as well.
    EXPECT_TRUE(next.contains("CanSeek"));
    const QVariantMap meta = qdbus_cast<QVariantMap>(next.value("Metadata"));
    EXPECT_EQ(meta.value("xesam:title").toString(), QStringLiteral("直播"));
    // The position runs on its own and is left out even when other properties change. Clients
    // learn of jumps through Seeked instead.
    EXPECT_FALSE(next.contains("Position"));
    // A jump the player made by itself.
    player_.state.positionUs = 0;
    service_->Jumped();
    ASSERT_TRUE(WaitFor([&] { return log_.seeked.size() == 1; }));
    // Jumped takes no argument, so the 0 comes from the player's state, which has to be updated
    // before the call.
    EXPECT_EQ(log_.seeked[0], 0);
}

TEST_F(MprisTest, NameTakenIsReported) {
    ASSERT_TRUE(service_->Start());
    FakePlayer other;
    // Needs a connection of its own: the bus gives a name to one connection, and service_ already
    // holds it on the first.
    MprisService second(&other, nullptr, QDBusConnection::connectToBus(bus_.Address(), "second"));
    EXPECT_FALSE(second.Start());
    EXPECT_FALSE(second.Started());
    QDBusConnection::disconnectFromBus("second");
}

// Uses no fixture and no daemon, so it runs even where the tests above are skipped.
TEST(MprisNoBusTest, NoBusNothingOffered) {
    FakePlayer player;
    MprisService service(
        &player, nullptr,
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), "none"));
    EXPECT_FALSE(service.Start());
    player.state.status = MprisState::Status::Playing;
    // After a failed Start these calls have to do nothing, so a player can report its changes
    // without asking whether there is a bus.
    service.Changed();
    service.Jumped();
    EXPECT_FALSE(service.Started());
    EXPECT_TRUE(player.calls.empty());
}

}  // namespace
}  // namespace zavo

// An own main, because QtDBus and processEvents need an application object, which has to exist
// before any test opens a connection.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#include "MprisServiceTest.moc"
