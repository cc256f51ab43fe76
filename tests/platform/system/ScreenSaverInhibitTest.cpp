// The screen-saver inhibit on a private session bus with a stand-in
// org.freedesktop.ScreenSaver service: one Inhibit while held, its cookie
// back on release, nothing without the service.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QThread>
#include <memory>
#include <vector>

#include "PrivateBus.h"
#include "ScreenSaverInhibit.h"

namespace zavo {
namespace {

bool WaitFor(const std::function<bool()>& done, int ms = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return done();
}

// The desktop's screen-saver service, as far as the inhibit uses it.
class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    std::vector<QString> calls;
    unsigned next = 41;
public slots:
    unsigned Inhibit(const QString& application, const QString& reason) {
        calls.push_back("Inhibit " + application + " " + reason);
        return ++next;
    }
    void UnInhibit(unsigned cookie) { calls.push_back("UnInhibit " + QString::number(cookie)); }
};

class InhibitTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (bus_.Address().isEmpty())
            GTEST_SKIP() << "no dbus-daemon";
    }
    QDBusConnection Connect(const QString& name) {
        return QDBusConnection::connectToBus(bus_.Address(), name);
    }
    test::PrivateBus bus_;
};

TEST_F(InhibitTest, HoldsOnceAndReturnsTheCookie) {
    QDBusConnection service = Connect(QStringLiteral("service"));
    ASSERT_TRUE(service.isConnected());
    FakeScreenSaver saver;
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
    ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &saver,
                                       QDBusConnection::ExportAllSlots));
    {
        ScreenSaverInhibit inhibit(nullptr, Connect(QStringLiteral("client")));
        inhibit.Set(true);
        inhibit.Set(true);  // already held: no second call
        ASSERT_TRUE(WaitFor([&] { return inhibit.Cookie() != 0; }));
        EXPECT_EQ(inhibit.Cookie(), 42u);
        inhibit.Set(false);
        ASSERT_TRUE(WaitFor([&] { return saver.calls.size() == 2; }));
        EXPECT_EQ(saver.calls[0], QStringLiteral("Inhibit ZavoTV 播放中"));
        EXPECT_EQ(saver.calls[1], QStringLiteral("UnInhibit 42"));
        // Held again, then the object goes: its destructor gives the cookie back.
        inhibit.Set(true);
        ASSERT_TRUE(WaitFor([&] { return inhibit.Cookie() == 43u; }));
    }
    ASSERT_TRUE(WaitFor([&] { return saver.calls.size() == 4; }));
    EXPECT_EQ(saver.calls[3], QStringLiteral("UnInhibit 43"));
    QDBusConnection::disconnectFromBus(QStringLiteral("service"));
    QDBusConnection::disconnectFromBus(QStringLiteral("client"));
}

TEST_F(InhibitTest, WithoutTheServiceNothingIsHeld) {
    ScreenSaverInhibit inhibit(nullptr, Connect(QStringLiteral("lonely")));
    bool answered = false, held = true;
    QObject::connect(&inhibit, &ScreenSaverInhibit::changed, [&](bool h) {
        answered = true;
        held = h;
    });
    inhibit.Set(true);
    ASSERT_TRUE(WaitFor([&] { return answered; }));
    EXPECT_FALSE(held);
    EXPECT_EQ(inhibit.Cookie(), 0u);
    QDBusConnection::disconnectFromBus(QStringLiteral("lonely"));
}

TEST(InhibitNoBusTest, NoBusNothingHappens) {
    ScreenSaverInhibit inhibit(
        nullptr, QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                               QStringLiteral("none")));
    inhibit.Set(true);
    EXPECT_TRUE(inhibit.Wanted());
    EXPECT_EQ(inhibit.Cookie(), 0u);
    inhibit.Set(false);
}

}  // namespace
}  // namespace zavo

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#include "ScreenSaverInhibitTest.moc"
