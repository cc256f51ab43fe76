// The settings dialog's options in Conf.ini and the autostart entry it mirrors.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QTimer>
#include <cstdio>

#include "AutoStartEntry.h"
#include "CDlgSet.h"
#include "CPictureButton.h"
#include "Folders.h"
#include "IniFile.h"
#include "ScratchFolder.h"
#include "WindowTestKit.h"

namespace zavo {
namespace {

TEST(AutoStartEntryTest, ExecValueQuotedByTheDesktopEntryRules) {
    const struct {
        const char* path;
        const char* exec;
    } cases[] = {
        {"/usr/lib/ZavoTV/ZavoTV", "/usr/lib/ZavoTV/ZavoTV"},
        {"/home/a b/ZavoTV", "\"/home/a b/ZavoTV\""},
        {"/opt/$HOME/ZavoTV", "\"/opt/\\\\$HOME/ZavoTV\""},
        {"/opt/100%/ZavoTV", "/opt/100%%/ZavoTV"},
        {"/opt/50% off/ZavoTV", "\"/opt/50%% off/ZavoTV\""},
        {"/opt/say \"hi\"/ZavoTV", "\"/opt/say \\\\\"hi\\\\\"/ZavoTV\""},
        {"/opt/back\\slash/ZavoTV", "\"/opt/back\\\\\\\\slash/ZavoTV\""},
        {"/opt/a;b/ZavoTV", "\"/opt/a;b/ZavoTV\""},
    };
    for (const auto& c : cases) EXPECT_EQ(DesktopExecValue(c.path), c.exec) << c.path;
    EXPECT_NE(AutoStartEntryText("/opt/z/ZavoTV").find("\nExec=/opt/z/ZavoTV\n"),
              std::string::npos);
}

class AutoStartFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = getenv("XDG_CONFIG_HOME") ? getenv("XDG_CONFIG_HOME") : "";
        setenv("XDG_CONFIG_HOME", dir_.Path().c_str(), 1);
    }
    void TearDown() override { setenv("XDG_CONFIG_HOME", previous_.c_str(), 1); }

    test::ScratchFolder dir_;
    std::string previous_;
};

TEST_F(AutoStartFileTest, WritesAndRemovesTheEntry) {
    EXPECT_EQ(AutoStartPath(), dir_.Path() + "/autostart/ZavoTV.desktop");
    ASSERT_TRUE(WriteAutoStartEntry("/opt/a b/ZavoTV"));
    bool exists = false;
    const std::string text = test::ReadFile(AutoStartPath(), &exists);
    EXPECT_TRUE(exists);
    EXPECT_NE(text.find("Exec=\"/opt/a b/ZavoTV\"\n"), std::string::npos);
    EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u);
    ASSERT_TRUE(WriteAutoStartEntry("/opt/z/ZavoTV"));  // rewritten in place
    EXPECT_NE(test::ReadFile(AutoStartPath()).find("Exec=/opt/z/ZavoTV\n"), std::string::npos);
    EXPECT_TRUE(RemoveAutoStartEntry());
    EXPECT_FALSE(test::FileExists(AutoStartPath()));
    EXPECT_TRUE(RemoveAutoStartEntry());  // nothing left to remove: still fine
}

TEST_F(AutoStartFileTest, ALinkAtTheEntryIsReplacedNotFollowed) {
    const std::string target = dir_.File("elsewhere.txt");
    ASSERT_TRUE(test::WriteFile(target, "keep me"));
    ASSERT_EQ(::mkdir((dir_.Path() + "/autostart").c_str(), 0700), 0);
    ASSERT_EQ(::symlink(target.c_str(), AutoStartPath().c_str()), 0);
    ASSERT_TRUE(WriteAutoStartEntry("/opt/z/ZavoTV"));
    struct stat st;
    ASSERT_EQ(::lstat(AutoStartPath().c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(test::ReadFile(target), "keep me");

    ::unlink(AutoStartPath().c_str());
    ASSERT_EQ(::symlink(target.c_str(), AutoStartPath().c_str()), 0);
    EXPECT_TRUE(RemoveAutoStartEntry());
    EXPECT_TRUE(test::FileExists(target));
}

TEST_F(AutoStartFileTest, AnUnwritableFolderFails) {
    ASSERT_EQ(::mkdir((dir_.Path() + "/autostart").c_str(), 0500), 0);
    if (::access((dir_.Path() + "/autostart").c_str(), W_OK) == 0)
        GTEST_SKIP() << "running as root";
    EXPECT_FALSE(WriteAutoStartEntry("/opt/z/ZavoTV"));
    ::chmod((dir_.Path() + "/autostart").c_str(), 0700);
}

class SettingsDialogTest : public AutoStartFileTest {
protected:
    void SetUp() override {
        AutoStartFileTest::SetUp();
        std::remove(GetConfIniPath().c_str());
    }
    void TearDown() override {
        std::remove(GetConfIniPath().c_str());
        AutoStartFileTest::TearDown();
    }
    // Opens the dialog, clicks the buttons in order, returns the modal result.
    int Run(std::initializer_list<int> clicks) {
        CDlgSet dlg(nullptr, QStringLiteral("/opt/zavo/ZavoTV"));
        dlg.OnInitDialog();
        std::vector<int> ids(clicks);
        QTimer::singleShot(0, &dlg, [&dlg, ids] {
            for (int id : ids) {
                dlg.SendMessage(WM_COMMAND, MakeWParam(id, BN_CLICKED), 0);
            }
        });
        QTimer::singleShot(5000, &dlg, [&dlg] { dlg.EndDialog(-99); });
        return dlg.DoModal();
    }
    std::string Key(const char* key) const {
        return IniReadString("MAIN", key, "absent", GetConfIniPath());
    }
};

TEST_F(SettingsDialogTest, FirstOpeningWritesTheDefaultsEvenOnCancel) {
    EXPECT_EQ(Run({CDlgSet::kIdAutoRun, CDlgSet::kIdCloseExits, CDlgSet::kIdCancel}), IDCANCEL);
    EXPECT_EQ(Key("AUTO_RUN"), "1");
    EXPECT_EQ(Key("EXIT"), "1");
    EXPECT_EQ(Key("PUSH"), "1");
    EXPECT_FALSE(test::FileExists(AutoStartPath()));
}

TEST_F(SettingsDialogTest, OkStoresTheOptionsAndTheEntry) {
    EXPECT_EQ(Run({CDlgSet::kIdCloseExits, CDlgSet::kIdPushOff, CDlgSet::kIdOk}), IDOK);
    EXPECT_EQ(Key("AUTO_RUN"), "1");
    EXPECT_EQ(Key("EXIT"), "0");
    EXPECT_EQ(Key("PUSH"), "0");
    EXPECT_NE(test::ReadFile(AutoStartPath()).find("Exec=/opt/zavo/ZavoTV"), std::string::npos);

    // Clearing the box removes the entry; OK again with it absent is harmless.
    EXPECT_EQ(Run({CDlgSet::kIdAutoRun, CDlgSet::kIdOk}), IDOK);
    EXPECT_EQ(Key("AUTO_RUN"), "0");
    EXPECT_FALSE(test::FileExists(AutoStartPath()));
    EXPECT_EQ(Run({CDlgSet::kIdOk}), IDOK);
    EXPECT_EQ(Key("AUTO_RUN"), "0");
    EXPECT_FALSE(test::FileExists(AutoStartPath()));
}

TEST_F(SettingsDialogTest, CancelAndCloseLeaveEverythingAsItWas) {
    ASSERT_TRUE(IniWriteString("MAIN", "EXIT", "0", GetConfIniPath()));
    const std::string before = test::ReadFile(GetConfIniPath());
    EXPECT_EQ(Run({CDlgSet::kIdCloseToTray, CDlgSet::kIdPushOff, CDlgSet::kIdCancel}), IDCANCEL);
    EXPECT_EQ(Run({CDlgSet::kIdAutoRun, CDlgSet::kIdClose}), IDCANCEL);
    EXPECT_EQ(test::ReadFile(GetConfIniPath()), before);
    EXPECT_FALSE(test::FileExists(AutoStartPath()));
}

TEST_F(SettingsDialogTest, ShowsTheStoredOptions) {
    const struct {
        const char* exit;
        const char* push;
        bool tray, exits, on, off;
    } cases[] = {{"1", "1", true, false, true, false}, {"0", "0", false, true, false, true}};
    for (const auto& c : cases) {
        ASSERT_TRUE(IniWriteString("MAIN", "EXIT", c.exit, GetConfIniPath()));
        ASSERT_TRUE(IniWriteString("MAIN", "PUSH", c.push, GetConfIniPath()));
        CDlgSet dlg(nullptr, QStringLiteral("/opt/zavo/ZavoTV"));
        dlg.OnInitDialog();
        EXPECT_EQ(dlg.Button(CDlgSet::kIdCloseToTray)->IsSelected(), c.tray);
        EXPECT_EQ(dlg.Button(CDlgSet::kIdCloseExits)->IsSelected(), c.exits);
        EXPECT_EQ(dlg.Button(CDlgSet::kIdPushOn)->IsSelected(), c.on);
        EXPECT_EQ(dlg.Button(CDlgSet::kIdPushOff)->IsSelected(), c.off);
        EXPECT_EQ(dlg.size(), QSize(313, 290));
        EXPECT_EQ(dlg.Button(CDlgSet::kIdOk)->geometry(), QRect(128, 250, 76, 31));
        EXPECT_EQ(dlg.Button(CDlgSet::kIdClose)->geometry(), QRect(285, 3, 24, 19));
    }
}

TEST_F(SettingsDialogTest, EnterStoresLikeOk) {
    CDlgSet dlg(nullptr, QStringLiteral("/opt/zavo/ZavoTV"));
    dlg.OnInitDialog();
    QTimer::singleShot(0, &dlg, [&dlg] {
        dlg.SendMessage(WM_COMMAND, MakeWParam(CDlgSet::kIdCloseExits, BN_CLICKED), 0);
        testkit::KeyPress(&dlg, Qt::Key_Return);
    });
    QTimer::singleShot(5000, &dlg, [&dlg] { dlg.EndDialog(-99); });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(Key("EXIT"), "0");
}

}  // namespace
}  // namespace zavo
