#include "UpdaterCommandLine.h"

#include <QFile>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zavo {
namespace {

struct LineCase {
    std::vector<std::string> args;  // after the program name; "<file>" names an existing file
    bool prompt;
    bool test;
    std::string source;
};

class CommandLineTest : public ::testing::TestWithParam<LineCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        file_ = (dir_.path() + "/setup.sh").toStdString();
        // Opening for writing creates the file, empty; it only has to exist, since a path that
        // names no file is not taken as a source.
        QFile f(QString::fromStdString(file_));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    std::string Expand(const std::string& arg) const { return arg == "<file>" ? file_ : arg; }

    QTemporaryDir dir_;
    std::string file_;
};

TEST_P(CommandLineTest, ReadsFlagsAndSource) {
    const LineCase& c = GetParam();
    std::vector<std::string> owned = {"ZavoVEZiRovozo"};
    for (const std::string& a : c.args) owned.push_back(Expand(a));
    // Pointers are taken only once owned is complete, because a later push_back could move the
    // strings and leave them dangling.
    std::vector<const char*> argv;
    for (const std::string& a : owned) argv.push_back(a.c_str());

    const UpdaterCommandLine line = ParseUpdaterCommandLine(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(line.prompt, c.prompt);
    EXPECT_EQ(line.testUpdate, c.test);
    EXPECT_EQ(std::string(line.source), Expand(c.source));
}

// Flags match exactly, so other case or a trailing space is ignored. Where two sources are given,
// the later one replaces the earlier.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineTest,
    ::testing::Values(
        LineCase{{}, false, false, ""}, LineCase{{"-auto"}, false, false, ""},
        LineCase{{"-prompt"}, true, false, ""}, LineCase{{"-PROMPT"}, false, false, ""},
        LineCase{{"-prompt "}, false, false, ""}, LineCase{{"-test_update"}, false, true, ""},
        LineCase{{"-prompt", "-test_update", "http://127.0.0.1/a.sh"}, true, true, "http://127.0.0.1/a.sh"},
        LineCase{{"-test_update", "<file>"}, false, true, "<file>"},
        LineCase{{"x-http:y"}, false, false, "x-http:y"},
        LineCase{{"/no/such/file"}, false, false, ""},
        LineCase{{"/tmp"}, false, false, ""},  // a folder is not a file
        // a fourth argument is never read
        LineCase{{"-auto", "-auto", "-auto", "-prompt"}, false, false, ""},
        LineCase{{"http://a/1", "http://a/2"}, false, false, "http://a/2"}));

TEST(CommandLineFieldTest, LongSourceIsTruncatedToItsField) {
    const std::string url = "http://127.0.0.1/" + std::string(2000, 'x');
    const char* argv[] = {"ZavoVEZiRovozo", url.c_str()};
    const UpdaterCommandLine line = ParseUpdaterCommandLine(2, argv);
    // The URL has 2017 characters; the field keeps kSourceSize - 1 of them and leaves the last
    // place for the terminating zero.
    EXPECT_EQ(std::string(line.source), url.substr(0, kSourceSize - 1));
}

}  // namespace
}  // namespace zavo
