/*
 * Captures what the debug log writes to stderr and checks that one call gives one line, whatever
 * control characters the text holds, and that URLs lose their query and fragment. The log is
 * switched on through the environment, which is read once, so the variable is set during static
 * initialisation, before a test can write a line.
 */
#include "DebugLog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Http.h"
#include "RawHttpServer.h"

namespace {

// The log is on in this program (read once, before the first line).
const bool g_on = setenv("ZAVO_DEBUG", "1", 1) == 0;

std::string Logged(const std::function<void()>& write) {
    testing::internal::CaptureStderr();
    write();
    return testing::internal::GetCapturedStderr();
}

TEST(DebugLog, TextsFromPagesCannotForgeLines) {
    ASSERT_TRUE(g_on && zavo::DebugLogEnabled());
    struct Case {
        std::string text;
        std::string shown;
    } cases[] = {
        {"title\n[zavo 1] forged", "title\\n[zavo 1] forged"},
        {"a\rb\tc", "a\\rb\\tc"},
        {std::string("bell\x07 esc\x1b[2J del\x7f", 18), "bell\\x07 esc\\x1b[2J del\\x7f"},
        {"plain 中文", "plain 中文"},
    };
    for (const Case& c : cases) {
        std::string line = Logged([&] { zavo::DebugLog("page title: %s", c.text.c_str()); });
        ASSERT_FALSE(line.empty());
        EXPECT_EQ(line.find('\n'), line.size() - 1) << "one line only: " << line;
        EXPECT_NE(line.find("page title: " + c.shown + "\n"), std::string::npos) << line;
    }
    // A text longer than a line is cut, never split.
    std::string longText(10000, '\n');
    // 10000 line feeds, each shown as two characters, exceed the line limit, and the cut must
    // still leave the closing line feed.
    std::string line = Logged([&] { zavo::DebugLog("%s", longText.c_str()); });
    EXPECT_EQ(line.find('\n'), line.size() - 1);
}

TEST(DebugLog, UrlsAreWrittenWithoutTheirQuery) {
    EXPECT_EQ(zavo::LogUrl("http://h/live/a.flv?token=abc&key=k"), "http://h/live/a.flv");
    EXPECT_EQ(zavo::LogUrl("http://h/p#frag?x"), "http://h/p");
    EXPECT_EQ(zavo::LogUrl("http://h/p"), "http://h/p");
    EXPECT_EQ(zavo::LogUrl(nullptr), "");

    std::string closedHost = zavo::test::ClosedHost();
    std::string line = Logged([&] {
        FetchToFile(closedHost.c_str(), "/stream/1?tm=123&key=secretkey", "/dev/null", "");
    });
    // Finding the path proves that the request was logged at all; without it the next check would
    // pass on an empty log.
    EXPECT_NE(line.find("/stream/1"), std::string::npos) << line;
    EXPECT_EQ(line.find("secretkey"), std::string::npos) << line;
}

}  // namespace
