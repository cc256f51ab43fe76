// The engine's start-up switches: no start-up traffic, and the sandbox
// switch only for root.
#include <gtest/gtest.h>

#include <QByteArrayList>

#include "WebEngineSetup.h"

namespace zavo {
namespace {

class SwitchesTest : public testing::Test {
protected:
    void SetUp() override { saved_ = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"); }
    void TearDown() override { qputenv("QTWEBENGINE_CHROMIUM_FLAGS", saved_); }
    QByteArray saved_;
};

TEST_F(SwitchesTest, SandboxSwitchOnlyForRoot) {
    qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    EXPECT_TRUE(WebEngineSwitches(true).contains("--no-sandbox"));
    EXPECT_FALSE(WebEngineSwitches(false).contains("--no-sandbox"));
}

TEST_F(SwitchesTest, StartUpTrafficIsOff) {
    qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    const QByteArray switches = WebEngineSwitches(false);
    for (const char* s : {"--disable-background-networking", "--disable-component-update",
                          "--disable-sync", "--disable-domain-reliability", "--no-pings",
                          "--disable-breakpad", "--dns-prefetch-disable"}) {
        EXPECT_TRUE(switches.split(' ').contains(QByteArray(s))) << s;
    }
}

TEST_F(SwitchesTest, SwitchesAlreadySetAreKept) {
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--lang=zh-CN");
    const QByteArray switches = WebEngineSwitches(false);
    EXPECT_TRUE(switches.startsWith("--lang=zh-CN "));
    EXPECT_TRUE(switches.contains("--disable-background-networking"));
}

// The start-up picks the software scene graph unless the user chose a scene
// graph or its graphics API (a choice that stands, software included).
TEST(SceneGraphTest, SoftwareUnlessTheUserChose) {
    const QByteArray quick = qgetenv("QT_QUICK_BACKEND"), rhi = qgetenv("QSG_RHI_BACKEND");
    struct Case {
        const char* quick;
        const char* rhi;
        bool picked;
    };
    const Case cases[] = {{nullptr, nullptr, true},
                          {"", "", true},
                          {"software", nullptr, false},
                          {"rhi", nullptr, false},
                          {nullptr, "opengl", false}};
    for (const Case& c : cases) {
        c.quick ? qputenv("QT_QUICK_BACKEND", c.quick) : qunsetenv("QT_QUICK_BACKEND");
        c.rhi ? qputenv("QSG_RHI_BACKEND", c.rhi) : qunsetenv("QSG_RHI_BACKEND");
        EXPECT_EQ(UseSoftwareSceneGraph(), c.picked)
            << (c.quick ? c.quick : "-") << " " << (c.rhi ? c.rhi : "-");
    }
    quick.isNull() ? qunsetenv("QT_QUICK_BACKEND") : qputenv("QT_QUICK_BACKEND", quick);
    rhi.isNull() ? qunsetenv("QSG_RHI_BACKEND") : qputenv("QSG_RHI_BACKEND", rhi);
}

}  // namespace
}  // namespace zavo
