// The main of the browser window tests: the module folder of the build tree,
// our font aliases and the web engine's switches, then one QApplication.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <QApplication>

#include "ProgramEnvironment.h"
#include "WebEngineSetup.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const char* build = std::getenv("ZAVO_BUILD_DIR");
    if (build != nullptr && std::getenv("ZAVO_MODULE_DIR") == nullptr)
        setenv("ZAVO_MODULE_DIR", (std::string(build) + "/bin").c_str(), 1);
    zavo::PrepareProgramEnvironment();
    zavo::PrepareWebEngine();
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
