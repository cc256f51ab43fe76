#include "WebDebugLog.h"

#include <gtest/gtest.h>

namespace zavo {
namespace {

TEST(WebDebugLog, UrlsAreShownWithoutQueryFragmentOrUserInfo) {
    const struct {
        const char* url;
        const char* shown;
    } cases[] = {
        {"http://portal.example/client/Play/show/id/7?token=secret",
         "http://portal.example/client/Play/show/id/7"},
        {"http://user:pass@portal.example/client#k=secret", "http://portal.example/client"},
        {"file:///opt/zavo/ActiveCount.html?x=1", "file:///opt/zavo/ActiveCount.html"},
        {"http://portal.example/client", "http://portal.example/client"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LogUrl(QUrl(QString::fromUtf8(c.url))), QString::fromUtf8(c.shown)) << c.url;
    }
    EXPECT_EQ(LogUrl(QStringLiteral("not a url?key=secret#x")), QStringLiteral("not a url"));
    EXPECT_EQ(LogUrl(QStringLiteral("/a/b#frag?x")), QStringLiteral("/a/b"));
    EXPECT_EQ(LogUrl(QStringLiteral("plain")), QStringLiteral("plain"));
}

}  // namespace
}  // namespace zavo
