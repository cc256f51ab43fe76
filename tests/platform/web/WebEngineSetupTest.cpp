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

}  // namespace
}  // namespace zavo
