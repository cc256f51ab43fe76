// The library panel's "系统设置" reaches the settings dialog through the main window's
// settings command (1008), which holds timer 2 and the settings mark while the dialog runs;
// what the viewer stores there decides the close button afterwards.
#include <gtest/gtest.h>
#include <QTimer>
#include <cstdio>

#include "AutoStartEntry.h"
#include "CDlgSet.h"
#include "CFilmListPanel.h"
#include "CPlaceholderChild.h"
#include "CZavoDlg.h"
#include "Folders.h"
#include "IniFile.h"
#include "MainWindowMessages.h"
#include "RecordingStatistics.h"
#include "ScratchFolder.h"
#include "TrayController.h"
#include "ImgTreeMessages.h"
#include "WindowTestKit.h"

namespace zavo {
namespace {

class SettingsEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::remove(GetConfIniPath().c_str());
        ShellOptions options;
        options.makeChildren = [this](Window* parent) {
            ShellPorts ports = MakePlaceholderChildren(parent);
            delete ports.libraryPanel->PanelWindow();
            FilmListOptions panel;
            panel.apiHost = "127.0.0.1:9";  // closed: the catalogue stays empty
            panel.playListPath = scratch_.File("PlayListInfoXML");
            panel.runMenu = [](QPoint) { return CDlgFilmList::kMenuSettings; };
            panel_ = new CFilmListPanel(parent, std::move(panel));
            ports.libraryPanel = panel_;
            return ports;
        };
        options.statistics = &stats_;
        options.popups = &stats_;
        options.workArea = [] { return QRect(0, 0, 1920, 1040); };
        options.screenArea = [] { return QRect(0, 0, 1920, 1080); };
        options.windowManagerStates = false;
        options.trayIcon = false;
        options.assumeTray = true;
        options.runSettings = [this](Window* owner) {
            ++settingsRuns_;
            CDlgSet settings(owner, QStringLiteral("/opt/zavo/ZavoTV"));
            settings.OnInitDialog();
            QTimer::singleShot(0, &settings, [this, &settings] {
                markWhileOpen_ = dlg_->SettingsOpen();
                // The menu's "退出" does nothing while the dialog is open.
                dlg_->Tray().OnMenuExit();
                for (int id : clicks_)
                    settings.SendMessage(WM_COMMAND, MakeWParam(id, BN_CLICKED), 0);
            });
            QTimer::singleShot(5000, &settings, [&settings] { settings.EndDialog(-99); });
            result_ = settings.DoModal();
        };
        dlg_ = std::make_unique<CZavoDlg>(std::move(options));
        dlg_->OnInitDialog();
        dlg_->show();
        testkit::ProcessEvents();
    }
    void TearDown() override {
        dlg_.reset();
        std::remove(GetConfIniPath().c_str());
    }
    std::string Key(const char* key) const {
        return IniReadString("MAIN", key, "absent", GetConfIniPath());
    }
    void OpenFromThePanel() {
        ASSERT_EQ(panel_->View(), FilmListView::Library);
        panel_->SendMessage(UM_TREE_RCLICK, 0, MakeLParam(20, 100));
    }

    test::ScratchFolder scratch_;
    RecordingStatistics stats_;
    CFilmListPanel* panel_ = nullptr;
    std::unique_ptr<CZavoDlg> dlg_;
    std::vector<int> clicks_;
    int settingsRuns_ = 0;
    int result_ = 0;
    bool markWhileOpen_ = false;
};

TEST_F(SettingsEntryTest, ThePanelsMenuOpensTheSettingsAndOkDecidesTheCloseButton) {
    // Start with logon cleared, the close button exits, then OK.
    clicks_ = {CDlgSet::kIdAutoRun, CDlgSet::kIdCloseExits, CDlgSet::kIdOk};
    OpenFromThePanel();
    EXPECT_EQ(settingsRuns_, 1);
    EXPECT_EQ(result_, IDOK);
    EXPECT_TRUE(markWhileOpen_);
    EXPECT_FALSE(dlg_->SettingsOpen());
    EXPECT_EQ(stats_.Count("close"), 0);  // the menu's exit was inert
    EXPECT_EQ(Key("AUTO_RUN"), "0");
    EXPECT_EQ(Key("EXIT"), "0");
    EXPECT_EQ(Key("PUSH"), "1");
    EXPECT_FALSE(test::FileExists(AutoStartPath()));

    // EXIT 0 now: the close button ends the program after the close events.
    int result = -99;
    QTimer::singleShot(0, dlg_.get(), [this] {
        SendMessage(dlg_->Handle(), WM_COMMAND, MakeWParam(kIdButtonClose, BN_CLICKED), 0);
    });
    QTimer::singleShot(5000, dlg_.get(), [this] { dlg_->EndDialog(-99); });
    result = dlg_->DoModal();
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(stats_.Count("close"), 1);
}

TEST_F(SettingsEntryTest, CancelKeepsTheDefaultsAndTheCloseButtonHides) {
    clicks_ = {CDlgSet::kIdCloseExits, CDlgSet::kIdCancel};
    OpenFromThePanel();
    EXPECT_EQ(result_, IDCANCEL);
    EXPECT_EQ(Key("EXIT"), "1");  // the first opening wrote the defaults
    SendMessage(dlg_->Handle(), WM_COMMAND, MakeWParam(kIdButtonClose, BN_CLICKED), 0);
    EXPECT_FALSE(dlg_->isVisible());
    EXPECT_EQ(stats_.Count("close"), 0);
}

}  // namespace
}  // namespace zavo
