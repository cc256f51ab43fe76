// The main window with the real player window behind its port (stand-ins for the other
// children): the main window's modes reach the player's control bar (mini buttons, banner),
// and the desktop's media controls, on a private session bus, bring the hidden window
// forward as the icon does and end the program as the icon menu's "退出" does.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "CDlgPlayCtrl.h"
#include "CDlgPlayer.h"
#include "CPlaceholderChild.h"
#include "CZavoDlg.h"
#include "Folders.h"
#include "MainWindowMessages.h"
#include "PlayerAdapter.h"
#include "PrivateBus.h"
#include "RecordingStatistics.h"
#include "ScratchFolder.h"
#include "WindowTestKit.h"

namespace zavo {
namespace {

using testkit::WaitUntil;

const QString kName = QStringLiteral("org.mpris.MediaPlayer2.ZavoTV");
const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kRoot = QStringLiteral("org.mpris.MediaPlayer2");
const char* const kPlayerBus = "zavotv-player";
const char* const kClientBus = "zavotv-client";

class PlayerWiringTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::UseScratchXdgFolders();
        std::remove(GetConfIniPath().c_str());
    }
    void TearDown() override {
        if (dlg_) {
            dlg_->Shutdown();
            dlg_.reset();
        }
        client_.reset();
        QDBusConnection::disconnectFromBus(kPlayerBus);
        QDBusConnection::disconnectFromBus(kClientBus);
        std::remove(GetConfIniPath().c_str());
    }

    // The main window as the program makes it, but only the player is real; the player
    // reaches the desktop on `busAddress` (empty: no bus).
    void Open(const QString& busAddress) {
        ShellOptions options;
        options.makeChildren = [busAddress](Window* parent) {
            ShellPorts ports = MakePlaceholderChildren(parent);
            delete ports.player->PlayerWindow();
            ports.player = MakePlayerWindow(
                parent, QDBusConnection::connectToBus(busAddress, QString::fromLatin1(kPlayerBus)));
            return ports;
        };
        options.statistics = &stats_;
        options.popups = &stats_;
        options.trayIcon = false;
        options.assumeTray = true;  // the close button hides the window
        options.windowManagerStates = false;
        options.workArea = [] { return QRect(0, 0, 1920, 1040); };
        options.screenArea = [] { return QRect(0, 0, 1920, 1080); };
        dlg_ = std::make_unique<CZavoDlg>(std::move(options));
        dlg_->OnInitDialog();
        dlg_->show();
        ASSERT_NE(Player(), nullptr);
    }
    // A client of the desktop on the private bus.
    void Connect() {
        client_ = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(bus_.Address(), QString::fromLatin1(kClientBus)));
        ASSERT_TRUE(client_->isConnected());
    }

    CDlgPlayer* Player() const {
        return dynamic_cast<CDlgPlayer*>(dlg_->Ports().player->PlayerWindow());
    }
    CPlaceholderChild* Counter() const {
        return dynamic_cast<CPlaceholderChild*>(dlg_->Ports().counter);
    }
    bool NameOwned() const { return client_->interface()->isServiceRegistered(kName).value(); }
    QDBusPendingCall CallRoot(const QString& method) {
        return client_->asyncCall(QDBusMessage::createMethodCall(kName, kPath, kRoot, method),
                                  5000);
    }
    QVariant GetRoot(const QString& property) {
        QDBusMessage get = QDBusMessage::createMethodCall(
            kName, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get.setArguments({kRoot, property});
        QDBusPendingCall pending = client_->asyncCall(get, 5000);
        EXPECT_TRUE(WaitUntil([&] { return pending.isFinished(); }, 8000));
        const QDBusMessage reply = pending.reply();
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return reply.arguments().at(0).value<QDBusVariant>().variant();
    }

    test::PrivateBus bus_;
    RecordingStatistics stats_;
    std::unique_ptr<CZavoDlg> dlg_;
    std::unique_ptr<QDBusConnection> client_;
};

// Without a bus the player runs without media controls: the modes alone.
TEST_F(PlayerWiringTest, ModesReachThePlayersControlBar) {
    ASSERT_NO_FATAL_FAILURE(Open(QString()));
    CDlgPlayCtrl* bar = Player()->ControlBar();
    dlg_->SelectTab(1);
    EXPECT_FALSE(bar->MiniMode());
    EXPECT_TRUE(bar->BannerShown());

    struct Step {
        unsigned message;
        WParam wParam;
        ShellMode mode;
        bool miniButtons;  // 1084 "normal mode" shown in place of 1038 "mini mode"
        bool banner;
    };
    const Step steps[] = {
        {UM_WINDOW_COMMAND, kWindowCommandMini, ShellMode::Mini, true, false},
        {UM_FULL_SCREEN, 1, ShellMode::FullScreen, true, true},
        {UM_FULL_SCREEN, 0, ShellMode::Mini, true, false},
        {UM_WINDOW_COMMAND, kWindowCommandMiniMaximise, ShellMode::MiniMaximised, true, true},
        {UM_WINDOW_COMMAND, kWindowCommandMiniMaximise, ShellMode::Mini, true, false},
        // Back to normal: the banner shows again, as at the start.
        {UM_WINDOW_COMMAND, kWindowCommandMini, ShellMode::Normal, false, true},
        // Full screen entered from normal, left by the mini button: the player is mini.
        {UM_FULL_SCREEN, 1, ShellMode::FullScreen, false, true},
        {UM_WINDOW_COMMAND, kWindowCommandMini, ShellMode::Mini, true, false},
        {UM_WINDOW_COMMAND, kWindowCommandMini, ShellMode::Normal, false, true},
    };
    int i = 0;
    for (const Step& s : steps) {
        SendMessage(dlg_->Handle(), s.message, s.wParam, 0);
        EXPECT_EQ(dlg_->Mode(), s.mode) << "step " << i;
        EXPECT_EQ(bar->MiniMode(), s.miniButtons) << "step " << i;
        EXPECT_EQ(bar->GetDlgItem(kIdPlayCtrlMini)->isHidden(), s.miniButtons) << "step " << i;
        EXPECT_EQ(bar->BannerShown(), s.banner) << "step " << i;
        ++i;
    }
}

TEST_F(PlayerWiringTest, MediaControlsRaiseTheHiddenWindowAsTheIconDoes) {
    if (bus_.Address().isEmpty())
        GTEST_SKIP() << "no dbus-daemon";
    ASSERT_NO_FATAL_FAILURE(Open(bus_.Address()));
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_TRUE(NameOwned());
    EXPECT_TRUE(GetRoot(QStringLiteral("CanRaise")).toBool());
    EXPECT_TRUE(GetRoot(QStringLiteral("CanQuit")).toBool());

    // "EXIT" absent: the close button hides the window.
    SendMessage(dlg_->Handle(), WM_COMMAND, MakeWParam(kIdButtonClose, BN_CLICKED), 0);
    ASSERT_FALSE(dlg_->isVisible());
    QDBusPendingCall raise = CallRoot(QStringLiteral("Raise"));
    ASSERT_TRUE(WaitUntil([&] { return raise.isFinished(); }, 8000));
    EXPECT_FALSE(raise.isError()) << raise.error().message().toStdString();
    EXPECT_TRUE(WaitUntil([this] { return dlg_->isVisible(); }, 5000));
    EXPECT_FALSE(dlg_->isMinimized());
}

TEST_F(PlayerWiringTest, MediaControlsQuitEndsTheRunAsTheMenuExitDoes) {
    if (bus_.Address().isEmpty())
        GTEST_SKIP() << "no dbus-daemon";
    ASSERT_NO_FATAL_FAILURE(Open(bus_.Address()));
    ASSERT_NO_FATAL_FAILURE(Connect());
    QTimer::singleShot(0, dlg_.get(), [this] { CallRoot(QStringLiteral("Quit")); });
    // Bounded: a Quit that never arrives ends the run with another result.
    QTimer::singleShot(20000, dlg_.get(), [this] { dlg_->EndDialog(-99); });
    EXPECT_EQ(dlg_->DoModal(), IDCANCEL);
    // The menu's path: no close events, no online/offline calls.
    EXPECT_EQ(stats_.Count("close"), 0);
    EXPECT_EQ(Counter()->Count("Call Online"), 0);
    EXPECT_EQ(Counter()->Count("Call Offline"), 0);

    // The exit's first step for the player releases the media controls while the player
    // is still there.
    dlg_->Ports().player->StopForExit();
    EXPECT_FALSE(NameOwned());
    EXPECT_NE(Player(), nullptr);
}

}  // namespace
}  // namespace zavo
