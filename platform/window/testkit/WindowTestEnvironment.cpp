// Linked into every window test program: creates the QApplication (offscreen under ctest)
// before the first test, with the module folder and alias fonts of the build tree.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <string>

#include "ProgramEnvironment.h"

namespace {

class WindowTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (QApplication::instance()) {
            return;
        }
        const char* build = std::getenv("ZAVO_BUILD_DIR");
        if (build && !std::getenv("ZAVO_MODULE_DIR")) {
            setenv("ZAVO_MODULE_DIR", (std::string(build) + "/bin").c_str(), 1);
        }
        if (!std::getenv("QT_QPA_PLATFORM")) {
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        }
        zavo::PrepareProgramEnvironment();
        static int argc = 1;
        static char name[] = "zavo-window-test";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);  // lives until the process ends
    }
};

const ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new WindowTestEnvironment());

}  // namespace
