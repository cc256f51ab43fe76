// The settings the updater can read: its build values and the keys it takes
// from a settings file are the client API host, the portal host and the
// publisher's key; its binary carries none of the client's other settings.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ServiceSettings.h"
#include "UpdaterSettings.h"
#include "zavo/BuildSettings.h"

namespace zavo {
namespace {

// Every text field the updater does not use, by name.
std::vector<std::pair<const char*, std::string>> OtherTexts(const ServiceSettings& s) {
    return {{"member_host", s.memberHost},
            {"microblog_url", s.microblogUrl},
            {"events_host", s.eventsHost},
            {"analytics_host", s.analyticsHost},
            {"analytics_app_key", s.analyticsAppKey},
            {"analytics_secret", s.analyticsSecret},
            {"ad_host", s.adHost},
            {"ad_position", s.adPosition},
            {"ad_publisher_unit", s.adPublisherUnit},
            {"ad_player_url", s.adPlayerUrl},
            {"time_server", s.timeServer},
            {"live_key", s.liveKey},
            {"path_key", s.pathKey},
            {"client_tag", s.clientTag},
            {"token_salt", s.tokenSalt},
            {"key_pad", s.keyPad},
            {"key_table", s.keyTable},
            {"key_rule", s.keyRule},
            {"token_iv", s.tokenIv},
            {"client_version", s.clientVersion}};
}

TEST(UpdaterSettings, TheKeysItReads) {
    EXPECT_EQ(UpdaterSettingKeys(),
              (std::vector<std::string>{"client_api_host", "portal_host", "update_public_key"}));
}

TEST(UpdaterSettings, BuildValuesAreOnlyItsOwn) {
    const ServiceSettings s = BuildServiceSettings();
    EXPECT_EQ(s.clientApiHost, build::kClientApiHost);
    EXPECT_EQ(s.portalHost, build::kPortalHost);
    EXPECT_EQ(s.updatePublicKey, build::kUpdatePublicKey);
    for (const auto& [name, value] : OtherTexts(s)) EXPECT_EQ(value, "") << name;
    EXPECT_EQ(s.tokenRangeMin, 0);
    EXPECT_EQ(s.tokenRangeMax, 0);
}

// The only test here that calls Settings(): it is read once per process.
TEST(UpdaterSettings, SettingsFileGivesItOnlyItsKeys) {
    const std::string path = ::testing::TempDir() + "/updater-settings.conf";
    std::ofstream(path)
        << "client_api_host = api.test:8080\n"
        << "portal_host = portal.test\n"
        << "update_public_key = " << std::string(64, 'a') << "\n"
        << "member_host = member.test\nmicroblog_url = http://blog.test/\n"
        << "events_host = events.test\nanalytics_host = analytics.test\n"
        << "analytics_app_key = abc_12345678\nanalytics_secret = " << std::string(32, 'f') << "\n"
        << "ad_host = ad.test\nad_position = 123456\nad_publisher_unit = " << std::string(20, 'e')
        << "\nad_player_url = http://ad.test/p.swf\ntime_server = 127.0.0.9:123\n"
        << "live_key = LIVELIVELIVELIV\npath_key = PATHPATHPATHPATH\nclient_tag = tag\n"
        << "token_salt = SALTSALTSALT\nkey_pad = PADPADP\nkey_table = " << std::string(100, 'K')
        << "\nkey_rule = column\ntoken_range_min = 11\ntoken_range_max = 88\n"
        << "token_iv = 0a0b0c0d0e0f0102\n";
    ASSERT_EQ(::setenv("ZAVO_SETTINGS", path.c_str(), 1), 0);

    const ServiceSettings& s = Settings();
    EXPECT_EQ(s.clientApiHost, "api.test:8080");
    EXPECT_EQ(s.portalHost, "portal.test");
    EXPECT_EQ(s.updatePublicKey, std::string(64, 'a'));
    for (const auto& [name, value] : OtherTexts(s)) EXPECT_EQ(value, "") << name;
    EXPECT_EQ(s.tokenRangeMin, 0);
    EXPECT_EQ(s.tokenRangeMax, 0);
    ::unsetenv("ZAVO_SETTINGS");
}

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A value that could be told apart from other bytes of a program: long
// enough, not one character repeated, and not digits alone (number tables
// such as "000102...99" hold any short run of digits).
bool Distinctive(const std::string& value) {
    return value.size() >= 8 && value.find_first_not_of(value[0]) != std::string::npos &&
           value.find_first_not_of("0123456789") != std::string::npos;
}

TEST(UpdaterBinary, HoldsNoOtherBuildSetting) {
    const char* build = std::getenv("ZAVO_BUILD_DIR");
    ASSERT_NE(build, nullptr);
    const std::string program = ReadWhole(std::string(build) + "/bin/ZavoVEZiRovozo");
    ASSERT_FALSE(program.empty());
    // The scan finds the settings the updater does use.
    EXPECT_NE(program.find(build::kClientApiHost), std::string::npos);
    EXPECT_NE(program.find(build::kPortalHost), std::string::npos);

    const std::vector<std::pair<const char*, std::string>> others = {
        {"member_host", build::kMemberHost},
        {"microblog_url", build::kMicroblogUrl},
        {"events_host", build::kEventsHost},
        {"analytics_host", build::kAnalyticsHost},
        {"analytics_app_key", build::kAnalyticsAppKey},
        {"analytics_secret", build::kAnalyticsSecret},
        {"ad_host", build::kAdHost},
        {"ad_position", build::kAdPosition},
        {"ad_publisher_unit", build::kAdPublisherUnit},
        {"ad_player_url", build::kAdPlayerUrl},
        {"time_server", build::kTimeServer},
        {"live_key", build::kLiveKey},
        {"path_key", build::kPathKey},
        {"client_tag", build::kClientTag},
        {"token_salt", build::kTokenSalt},
        {"key_pad", build::kKeyPad},
        {"key_table", build::kKeyTable},
        {"token_iv", build::kTokenIv},
    };
    int checked = 0;
    for (const auto& [name, value] : others) {
        if (!Distinctive(value))
            continue;
        ++checked;
        EXPECT_EQ(program.find(value), std::string::npos)
            << name << " = " << value << " is in the updater";
    }
    EXPECT_GE(checked, 10) << "the build's values are too short to tell apart";
}

}  // namespace
}  // namespace zavo
