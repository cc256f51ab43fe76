// The notification-area icon on a desktop's StatusNotifierWatcher: a stand-in watcher on the
// test's private session bus (run under dbus-run-session and a virtual X server) sees the
// icon register, and its Activate brings the hidden main window back, as a left click does.
#include <gtest/gtest.h>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QIcon>
#include <QPixmap>
#include <QMutex>
#include <QMutexLocker>
#include <QSystemTrayIcon>
#include <QThread>
#include <cstdio>

#include "CPlaceholderChild.h"
#include "CZavoDlg.h"
#include "Folders.h"
#include "MainWindowMessages.h"
#include "RecordingStatistics.h"
#include "TrayController.h"
#include "WindowTestKit.h"

namespace zavo {
namespace {

using testkit::WaitUntil;

const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherConnection = QStringLiteral("watcher");

// The desktop's side: takes the items' registrations and, asked by the test, activates one.
// Lives on its own thread with its own bus connection, so the program's blocking questions
// to it are answered while the UI thread waits.
class FakeWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ HostRegistered)
    Q_PROPERTY(int ProtocolVersion READ ProtocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ Items)

public:
    bool HostRegistered() const { return true; }
    int ProtocolVersion() const { return 0; }
    QStringList Items() const {
        QMutexLocker lock(&mutex_);
        return items_;
    }

public slots:
    void RegisterStatusNotifierItem(const QString& item, const QDBusMessage& message) {
        QMutexLocker lock(&mutex_);
        // A bare path names an item at the caller's own bus name.
        items_ << (item.startsWith('/') ? message.service() : item);
    }
    void RegisterStatusNotifierHost(const QString&) {}
    // The user's left click on the icon, as a tray host sends it.
    void ActivateFirst() {
        const QString item = Items().value(0);
        QDBusMessage call = QDBusMessage::createMethodCall(item, QStringLiteral("/StatusNotifierItem"),
                                                           QStringLiteral("org.kde.StatusNotifierItem"),
                                                           QStringLiteral("Activate"));
        call << 10 << 10;
        QDBusConnection(kWatcherConnection).asyncCall(call);
    }

private:
    mutable QMutex mutex_;
    QStringList items_;
};

class TrayBusTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (qgetenv("DBUS_SESSION_BUS_ADDRESS").isEmpty())
            GTEST_SKIP() << "no session bus";
        thread_.start();
        watcher_ = new FakeWatcher;
        watcher_->moveToThread(&thread_);
        QDBusConnection bus =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, kWatcherConnection);
        ASSERT_TRUE(bus.isConnected());
        ASSERT_TRUE(bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), watcher_,
                                       QDBusConnection::ExportAllSlots |
                                           QDBusConnection::ExportAllProperties));
        ASSERT_TRUE(bus.registerService(kWatcherService));
        std::remove(GetConfIniPath().c_str());
    }
    void TearDown() override {
        dlg_.reset();
        if (watcher_) {
            QDBusConnection::disconnectFromBus(kWatcherConnection);
            QMetaObject::invokeMethod(watcher_, &QObject::deleteLater);
        }
        thread_.quit();
        thread_.wait();
    }

    QThread thread_;
    FakeWatcher* watcher_ = nullptr;
    RecordingStatistics stats_;
    std::unique_ptr<CZavoDlg> dlg_;
};

TEST_F(TrayBusTest, TheIconRegistersAndActivateBringsTheWindowBack) {
    ASSERT_TRUE(QSystemTrayIcon::isSystemTrayAvailable());
    ShellOptions options;
    options.statistics = &stats_;
    options.popups = &stats_;
    options.windowManagerStates = false;
    dlg_ = std::make_unique<CZavoDlg>(std::move(options));
    dlg_->OnInitDialog();
    dlg_->show();
    ASSERT_TRUE(dlg_->Tray().HasIcon());
    EXPECT_EQ(dlg_->Tray().Icon()->toolTip(), "ZavoTV");
    ASSERT_TRUE(WaitUntil([this] { return !watcher_->Items().isEmpty(); }, 10000));
    // The item is the program's own bus name, not the watcher's.
    EXPECT_NE(watcher_->Items().value(0),
              QDBusConnection(kWatcherConnection).baseService());

    // With an icon the close button hides the window; the watcher's Activate restores it.
    SendMessage(dlg_->Handle(), WM_COMMAND, MakeWParam(kIdButtonClose, BN_CLICKED), 0);
    ASSERT_FALSE(dlg_->isVisible());
    auto* player = dynamic_cast<CPlaceholderChild*>(dlg_->Ports().player);
    const int overlaysShown = player->Count("ShowOverlays 1");
    QMetaObject::invokeMethod(watcher_, &FakeWatcher::ActivateFirst);
    ASSERT_TRUE(WaitUntil([this] { return dlg_->isVisible(); }, 10000));
    EXPECT_EQ(player->Count("ShowOverlays 1"), overlaysShown + 1);

    // The exit removes the icon.
    dlg_->Shutdown();
    EXPECT_FALSE(dlg_->Tray().HasIcon());
}

}  // namespace
}  // namespace zavo

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    // The icon needs a picture to be shown at all.
    QPixmap picture(32, 32);
    picture.fill(Qt::red);
    QApplication::setWindowIcon(QIcon(picture));
    return RUN_ALL_TESTS();
}

#include "TrayBusTest.moc"
