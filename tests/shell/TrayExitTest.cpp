// The close button with its "EXIT" option, the icon's clicks and menu, the close request's
// statistics, the exit sequence, the minimise memory and the full-screen keys.
#include <gtest/gtest.h>
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <cstdio>

#include "BoundedCopy.h"
#include "CPlaceholderChild.h"
#include "CZavoDlg.h"
#include "Folders.h"
#include "IniFile.h"
#include "MainWindowMessages.h"
#include "RecordingStatistics.h"
#include "TrayController.h"
#include "WindowTestKit.h"

namespace zavo {
namespace {

class TrayExitTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::remove(GetConfIniPath().c_str());
        ShellOptions options;
        options.statistics = &stats_;
        options.popups = &stats_;
        options.workArea = [] { return QRect(0, 0, 1920, 1040); };
        options.screenArea = [] { return QRect(0, 0, 1920, 1080); };
        options.windowManagerStates = false;
        options.trayIcon = false;
        options.assumeTray = assumeTray_;
        options.runSettings = [this](Window*) { settingsRun_(); };
        dlg_ = std::make_unique<CZavoDlg>(std::move(options));
        dlg_->OnInitDialog();
        dlg_->show();
        testkit::ProcessEvents();
    }
    void TearDown() override { std::remove(GetConfIniPath().c_str()); }

    CPlaceholderChild* Player() const {
        return dynamic_cast<CPlaceholderChild*>(dlg_->Ports().player);
    }
    void PlayVideo() {
        PlayItem video{};
        CopyText(video.id, "501");
        SendMessage(dlg_->Handle(), UM_PLAY, PointerWParam(&video), kPlayKindVideo);
    }
    void PressClose() {
        SendMessage(dlg_->Handle(), WM_COMMAND, MakeWParam(kIdButtonClose, BN_CLICKED), 0);
    }
    // Runs the dialog modally and reports how it ended (-99: still running after 5 s).
    int RunModal(const std::function<void()>& during) {
        int result = -99;
        QTimer::singleShot(0, dlg_.get(), during);
        QTimer::singleShot(5000, dlg_.get(), [this] { dlg_->EndDialog(-99); });
        result = dlg_->DoModal();
        return result;
    }

    bool assumeTray_ = true;
    std::function<void()> settingsRun_ = [] {};
    RecordingStatistics stats_;
    std::unique_ptr<CZavoDlg> dlg_;
};

TEST_F(TrayExitTest, CloseWithoutConfHidesAndPausesAndTheIconBringsItBack) {
    PlayVideo();
    PressClose();
    EXPECT_FALSE(dlg_->isVisible());
    EXPECT_TRUE(Player()->IsPaused());
    EXPECT_EQ(Player()->Last("ShowOverlays"), "ShowOverlays 0");
    // The pause overlay is held back while hiding, then allowed again.
    const QStringList calls = Player()->Calls();
    EXPECT_LT(calls.indexOf("PauseOverlayAllowed 0"), calls.indexOf("Pause"));
    EXPECT_LT(calls.indexOf("Pause"), calls.lastIndexOf("PauseOverlayAllowed 1"));
    EXPECT_EQ(stats_.Count("close"), 0);

    SendMessage(dlg_->Handle(), UM_TRAY, kIdTrayIcon, WM_LBUTTONDOWN);
    EXPECT_TRUE(dlg_->isVisible());
    EXPECT_FALSE(Player()->IsPaused());
    EXPECT_EQ(Player()->Last("ShowOverlays"), "ShowOverlays 1");
    EXPECT_EQ(Player()->Last("ShowPart ControlBar"), "ShowPart ControlBar 1");
}

TEST_F(TrayExitTest, TheIconResumesOnlyWhatHidingPaused) {
    PlayVideo();
    Player()->Pause();  // the viewer paused
    PressClose();
    EXPECT_FALSE(dlg_->isVisible());
    SendMessage(dlg_->Handle(), UM_TRAY, kIdTrayIcon, WM_LBUTTONDOWN);
    EXPECT_TRUE(dlg_->isVisible());
    EXPECT_TRUE(Player()->IsPaused());
    EXPECT_EQ(Player()->Count("Resume"), 0);
    // Other mouse messages do nothing.
    dlg_->hide();
    SendMessage(dlg_->Handle(), UM_TRAY, kIdTrayIcon, WM_MOUSEMOVE);
    EXPECT_FALSE(dlg_->isVisible());
}

TEST_F(TrayExitTest, ExitOptionOneHidesToo) {
    ASSERT_TRUE(IniWriteString("MAIN", "EXIT", "1", GetConfIniPath()));
    PressClose();
    EXPECT_FALSE(dlg_->isVisible());
    EXPECT_EQ(stats_.Count("close"), 0);
}

TEST_F(TrayExitTest, ExitOptionZeroEndsAfterTheCloseEvents) {
    ASSERT_TRUE(IniWriteString("MAIN", "EXIT", "0", GetConfIniPath()));
    const int result = RunModal([this] { PressClose(); });
    EXPECT_EQ(result, IDCANCEL);
    // The statistics make the counter page's "Online" and "Offline" with the close events.
    EXPECT_EQ(stats_.Count("close"), 1);
}

TEST_F(TrayExitTest, WindowCloseRequestSendsTheCloseEvents) {
    const int result = RunModal([this] { dlg_->close(); });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(stats_.Count("close"), 1);
}

TEST_F(TrayExitTest, MenuExitSendsNoCloseEventsAndIsInertWhileSettingsAreOpen) {
    bool menuDuringSettings = true;
    settingsRun_ = [this, &menuDuringSettings] {
        dlg_->Tray().OnMenuExit();
        menuDuringSettings = dlg_->InModalRun();
    };
    const int result = RunModal([this] {
        SendMessage(dlg_->Handle(), WM_COMMAND, MakeWParam(kIdButtonLogo, BN_CLICKED), 0);
        dlg_->Tray().Menu()->actions().value(0)->trigger();
    });
    EXPECT_TRUE(menuDuringSettings);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(stats_.Count("close"), 0);
    EXPECT_EQ(dlg_->Tray().Menu()->actions().value(0)->text(), QStringLiteral("退出"));
}

TEST_F(TrayExitTest, ShutdownStopsThePlayerBeforeThePanelSavesThenDestroysInOrder) {
    PlayVideo();
    QStringList journal;
    auto* panel = dynamic_cast<CPlaceholderChild*>(dlg_->Ports().libraryPanel);
    Player()->SetJournal(&journal);
    panel->SetJournal(&journal);
    QObject::connect(panel, &QObject::destroyed, [&journal] { journal << "panel gone"; });
    QObject::connect(Player(), &QObject::destroyed, [&journal] { journal << "player gone"; });
    stats_.Clear();
    dlg_->Shutdown();
    EXPECT_EQ(journal,
              (QStringList{"132 StopForExit", "130 SaveForExit", "panel gone", "player gone"}));
    EXPECT_EQ(stats_.Events(), QStringList{"flush"});
    EXPECT_EQ(dlg_->Ports().player, nullptr);
    dlg_->Shutdown();  // a second call does nothing
    EXPECT_EQ(stats_.Count("flush"), 1);
}

TEST_F(TrayExitTest, MinimiseRemembersTheVisibleParts) {
    dlg_->SelectTab(1);
    Player()->ShowPart(PlayerPart::LeftToggle, true);
    Player()->ShowPart(PlayerPart::InfoBar1, true);
    dlg_->Tray().OnSizeChanged(true);
    EXPECT_FALSE(Player()->IsPartVisible(PlayerPart::LeftToggle));
    EXPECT_FALSE(Player()->IsPartVisible(PlayerPart::InfoBar1));
    EXPECT_FALSE(Player()->isVisibleTo(dlg_.get()));
    dlg_->Tray().OnSizeChanged(false);
    EXPECT_TRUE(Player()->IsPartVisible(PlayerPart::LeftToggle));
    EXPECT_TRUE(Player()->IsPartVisible(PlayerPart::InfoBar1));
    EXPECT_TRUE(Player()->isVisibleTo(dlg_.get()));
}

TEST_F(TrayExitTest, FullScreenKeysActOncePerPress) {
    dlg_->SelectTab(1);
    dlg_->activateWindow();
    ASSERT_TRUE(testkit::WaitUntil([] { return QApplication::activeWindow() != nullptr; }));
    SendMessage(dlg_->Handle(), UM_FULL_SCREEN, 1, 0);
    ASSERT_EQ(dlg_->Mode(), ShellMode::FullScreen);
    Player()->ClearCalls();
    testkit::KeyPress(dlg_.get(), Qt::Key_Left);
    testkit::KeyPress(dlg_.get(), Qt::Key_Right);
    testkit::KeyPress(dlg_.get(), Qt::Key_Up);
    testkit::KeyPress(dlg_.get(), Qt::Key_Down);
    EXPECT_EQ(Player()->Calls(),
              (QStringList{"SeekBack", "SeekForward15", "VolumeUp", "VolumeDown"}));
    // Esc with the player not in full screen: command 3, the mini layout.
    testkit::KeyPress(dlg_.get(), Qt::Key_Escape);
    EXPECT_EQ(dlg_->Mode(), ShellMode::Mini);
    // Out of full screen the keys are the window's own again.
    Player()->ClearCalls();
    testkit::KeyPress(dlg_.get(), Qt::Key_Left);
    EXPECT_EQ(Player()->Count("SeekBack"), 0);
}

TEST_F(TrayExitTest, EscapeLeavesThePlayersFullScreen) {
    dlg_->SelectTab(1);
    SendMessage(dlg_->Handle(), UM_FULL_SCREEN, 1, 0);
    Player()->SetFullScreenFlag(true);
    testkit::KeyPress(dlg_.get(), Qt::Key_Escape);
    EXPECT_EQ(Player()->Count("LeaveFullScreen"), 1);
}

TEST_F(TrayExitTest, LogoRunsTheSettingsWithTimerTwoAndTheMark) {
    bool markSet = false;
    bool timerRuns = false;
    int runs = 0;
    settingsRun_ = [&] {
        ++runs;
        markSet = dlg_->SettingsOpen();
        timerRuns = dlg_->HasTimer(kTimerSettingsOpen);
        // While hidden, the timer's ticks keep the player's overlays hidden.
        dlg_->hide();
        Player()->ClearCalls();
        testkit::WaitUntil([this] { return Player()->Count("ShowOverlays 0") > 0; }, 2000);
    };
    SendMessage(dlg_->Handle(), WM_COMMAND, MakeWParam(kIdButtonLogo, BN_CLICKED), 0);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(markSet);
    EXPECT_TRUE(timerRuns);
    EXPECT_GE(Player()->Count("ShowOverlays 0"), 1);
    EXPECT_FALSE(dlg_->SettingsOpen());
    EXPECT_FALSE(dlg_->HasTimer(kTimerSettingsOpen));
}

class NoTrayTest : public TrayExitTest {
protected:
    void SetUp() override {
        assumeTray_ = false;
        TrayExitTest::SetUp();
    }
};

TEST_F(NoTrayTest, CloseMinimisesWhenThereIsNoNotificationArea) {
    EXPECT_FALSE(dlg_->Tray().HasIcon());
    PressClose();
    testkit::ProcessEvents(50);
    EXPECT_TRUE(dlg_->isMinimized());
    EXPECT_TRUE(dlg_->isVisible());
}

}  // namespace
}  // namespace zavo
