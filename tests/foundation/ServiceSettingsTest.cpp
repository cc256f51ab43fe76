#include "ServiceSettings.h"

#include <gtest/gtest.h>

namespace {

TEST(ServiceSettings, FileOverridesOnlyTheKeysItNames) {
    zavo::ServiceSettings base = zavo::BuildServiceSettings();
    zavo::ServiceSettings s = zavo::ParseServiceSettings(
        "# demo\n"
        "client_api_host = 127.0.0.1:18080\n"
        "token_range_min=5\r\n"
        "token_iv=0011223344556677\n"
        "token_range_max=not-a-number\n"
        "unknown_key=1\n"
        "no equals sign\n",
        base);
    EXPECT_EQ(s.clientApiHost, "127.0.0.1:18080");
    EXPECT_EQ(s.tokenRangeMin, 5);
    EXPECT_EQ(s.tokenRangeMax, base.tokenRangeMax);
    EXPECT_EQ(s.tokenIv, std::string("\x00\x11\x22\x33\x44\x55\x66\x77", 8));
    EXPECT_EQ(s.portalHost, base.portalHost);
    EXPECT_EQ(s.clientVersion, "1.1.3.0");
}

TEST(ServiceSettings, SplitHostPort) {
    struct Case {
        const char* host;
        const char* name;
        int port;
    } cases[] = {
        {"api.example", "api.example", 80},
        {"127.0.0.1:8080", "127.0.0.1", 8080},
        {"h:0", "h", 80},
        {"h:99999", "h", 80},
        {"h:x", "h", 80},
    };
    for (const Case& c : cases) {
        std::string name;
        int port = 0;
        zavo::SplitHostPort(c.host, &name, &port, 80);
        EXPECT_EQ(name, c.name) << c.host;
        EXPECT_EQ(port, c.port) << c.host;
    }
}

}  // namespace
