// The settings file the service writes for the client: the client's own
// parser reads it back to the service's hosts and demo keys, in the forms the
// client's signing and statistics need.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <regex>

#include "DemoTestService.h"
#include "ScratchFolder.h"

namespace zavo::demo::test {
namespace {

// A second service beside the shared one: its own data folder under dir, the
// shared media, free ports.
DemoOptions SecondServiceOptions(const zavo::test::ScratchFolder& dir) {
    DemoOptions options;
    options.dataDir = dir.File("d");
    options.mediaDir = Service().Media().LiveClip(0).substr(0, Service().Media().LiveClip(0).rfind('/'));
    options.address = "127.0.0.1";
    options.portBase = 0;
    return options;
}

TEST(ClientSettings, FileParsesToTheServicesHostsAndKeys) {
    const ServiceSettings& written = Keys();
    std::string text = zavo::test::ReadFile(Service().SettingsPath());
    ServiceSettings read = ParseServiceSettings(text, BuildServiceSettings());
    EXPECT_EQ(read.clientApiHost, written.clientApiHost);
    EXPECT_EQ(read.portalHost, written.portalHost);
    EXPECT_EQ(read.memberHost, written.portalHost);
    EXPECT_EQ(read.eventsHost, written.eventsHost);
    EXPECT_EQ(read.analyticsHost, written.analyticsHost);
    EXPECT_EQ(read.adHost, written.adHost);
    EXPECT_EQ(read.timeServer, written.timeServer);
    EXPECT_EQ(read.analyticsAppKey, written.analyticsAppKey);
    EXPECT_EQ(read.analyticsSecret, written.analyticsSecret);
    EXPECT_EQ(read.liveKey, written.liveKey);
    EXPECT_EQ(read.pathKey, written.pathKey);
    EXPECT_EQ(read.clientTag, written.clientTag);
    EXPECT_EQ(read.tokenSalt, written.tokenSalt);
    EXPECT_EQ(read.keyPad, written.keyPad);
    EXPECT_EQ(read.keyTable, written.keyTable);
    EXPECT_EQ(read.tokenRangeMin, written.tokenRangeMin);
    EXPECT_EQ(read.tokenRangeMax, written.tokenRangeMax);
    EXPECT_EQ(read.keyRule, written.keyRule);
    EXPECT_EQ(read.tokenIv, written.tokenIv);
    EXPECT_EQ(read.updatePublicKey, written.updatePublicKey);
    // Every host is a loopback address with a port.
    std::regex loopback(R"(127\.\d+\.\d+\.\d+:\d+)");
    for (const std::string* h : {&read.clientApiHost, &read.portalHost, &read.eventsHost, &read.analyticsHost,
                                 &read.adHost, &read.timeServer})
        EXPECT_TRUE(std::regex_match(*h, loopback)) << *h;
}

TEST(ClientSettings, TheClientsOwnLookupReadsTheFileNamedByZavoSettings) {
    // This test program asks zavo::Settings() nowhere else, so this is its first use.
    setenv("ZAVO_SETTINGS", Service().SettingsPath().c_str(), 1);
    const ServiceSettings& s = Settings();
    EXPECT_EQ(s.clientApiHost, Keys().clientApiHost);
    EXPECT_EQ(s.pathKey, Keys().pathKey);
    EXPECT_EQ(s.updatePublicKey, Keys().updatePublicKey);
    auto doc = FetchXml(s.clientApiHost, "/Client/live");
    ASSERT_TRUE(doc->Root());
    EXPECT_STREQ(doc->Root()->Name(), "root");
}

TEST(ClientSettings, DemoKeysHaveTheFormsTheClientExpects) {
    ServiceSettings k = DemoService::DemoKeys();
    EXPECT_EQ(k.liveKey.size(), 15u);
    EXPECT_EQ(k.pathKey.size(), 16u);
    EXPECT_EQ(k.clientTag.size(), 3u);
    EXPECT_EQ(k.tokenSalt.size(), 12u);
    EXPECT_EQ(k.keyPad.size(), 7u);
    EXPECT_TRUE(std::regex_match(k.keyTable, std::regex("[A-Z0-9]{100}")));
    EXPECT_EQ(k.tokenIv.size(), 8u);
    EXPECT_TRUE(std::regex_match(k.analyticsAppKey, std::regex("[a-z]{3}_[0-9]{8}")));
    EXPECT_TRUE(std::regex_match(k.analyticsSecret, std::regex("[0-9a-f]{32}")));
    EXPECT_TRUE(std::regex_match(k.adPosition, std::regex("[0-9]{6}")));
    EXPECT_TRUE(std::regex_match(k.adPublisherUnit, std::regex("[0-9a-f]{20}")));
    EXPECT_TRUE(k.keyRule == "row" || k.keyRule == "column");
    EXPECT_GT(k.tokenRangeMin, 0);
    EXPECT_LE(k.tokenRangeMin, k.tokenRangeMax);
    // The largest token number keeps the joined tn digits within 32 bits:
    // the largest sum of 64 hex digits is 64 * 'f'.
    int64_t p = static_cast<int64_t>(k.tokenRangeMax) * 64 * 'f';
    EXPECT_LT(std::stoll(std::to_string(k.tokenRangeMax) + std::to_string(p)), 2147483647LL);
}

TEST(ClientSettings, AStoppedServiceRemovesItsFileAndAPortInUseFailsClearly) {
    zavo::test::ScratchFolder dir;
    DemoOptions options = SecondServiceOptions(dir);
    {
        DemoService second(options);
        std::string error;
        ASSERT_TRUE(second.Start(&error)) << error;
        EXPECT_TRUE(std::filesystem::exists(second.SettingsPath()));
        second.Stop();
        EXPECT_FALSE(std::filesystem::exists(second.SettingsPath()));
    }
    // The running service's API port is taken.
    std::string name;
    int port = 0;
    SplitHostPort(Keys().clientApiHost, &name, &port, 80);
    options.portBase = port;
    DemoService clash(options);
    std::string error;
    EXPECT_FALSE(clash.Start(&error));
    EXPECT_NE(error.find("cannot listen"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(clash.SettingsPath()));
}

TEST(ClientSettings, OnlyLoopbackAddressesAreServed) {
    zavo::test::ScratchFolder dir;
    for (const char* address : {"0.0.0.0", "192.168.1.10", "localhost"}) {
        DemoOptions options;
        options.dataDir = dir.File("d");
        options.address = address;
        options.portBase = 0;
        DemoService service(options);
        std::string error;
        EXPECT_FALSE(service.Start(&error)) << address;
        EXPECT_NE(error.find("loopback"), std::string::npos) << error;
    }
}

TEST(ClientSettings, KeyFilesAreCreatedPrivateAndNeverThroughALink) {
    zavo::test::ScratchFolder dir;
    DemoOptions options = SecondServiceOptions(dir);
    ASSERT_EQ(::mkdir(options.dataDir.c_str(), 0700), 0);
    // Links planted where the files are first written: their targets stay untouched.
    const std::string target = dir.File("target");
    ASSERT_TRUE(zavo::test::WriteFile(target, "untouched"));
    for (const char* name : {"/client.settings.part", "/update-key.seed.part"})
        ASSERT_EQ(::symlink(target.c_str(), (options.dataDir + name).c_str()), 0);
    const mode_t old = ::umask(0);  // nothing of the mode may come from the umask
    DemoService service(options);
    std::string error;
    const bool started = service.Start(&error);
    ::umask(old);
    ASSERT_TRUE(started) << error;
    EXPECT_EQ(zavo::test::ReadFile(target), "untouched");
    for (const std::string& path : {service.SettingsPath(), options.dataDir + "/update-key.seed"}) {
        struct stat st {};
        ASSERT_EQ(::lstat(path.c_str(), &st), 0) << path;
        EXPECT_TRUE(S_ISREG(st.st_mode)) << path;
        EXPECT_EQ(st.st_mode & 0777, 0600u) << path;
        EXPECT_FALSE(std::filesystem::exists(path + ".part")) << path;
    }
    service.Stop();
}

}  // namespace
}  // namespace zavo::demo::test
