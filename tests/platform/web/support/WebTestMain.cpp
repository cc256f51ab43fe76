// The main of every web test program: one QApplication with the web engine
// prepared for it, shared by all tests of the program.
#include <gtest/gtest.h>

#include <QApplication>

#include "WebEngineSetup.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    zavo::PrepareWebEngine();
    QApplication app(argc, argv);
    const int result = RUN_ALL_TESTS();
    return result;
}
