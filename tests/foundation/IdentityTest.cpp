#include "Identity.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <set>

#include "TextCoding.h"

namespace {

using zavo::AdapterInfo;

TEST(SessionId, FormatAndUniqueness) {
    std::regex form("[0-9A-F]{8}-[0-9A-F]{4}-[0-9a-f]{4}-[0-9A-F]{4}-[0-9A-F]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        std::string id = NewSessionId();
        EXPECT_TRUE(std::regex_match(id, form)) << id;
        EXPECT_EQ(id[14], '4') << id;  // a random (version 4) identifier
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 100u);
}

TEST(OsName, ThisPlatformAndTheWindowsTable) {
    EXPECT_STREQ(GetOsName(), "linux");
    struct Case {
        int major, minor;
        const char* name;
    } cases[] = {{3, 51, "windows NT"}, {4, 0, "windows NT"}, {5, 0, "windows 2000"},
                 {5, 1, "windows XP"},  {5, 2, "windows XP"}, {6, 0, "windows Vista"},
                 {6, 1, "windows 7"},   {6, 2, "windows 8"},  {6, 3, "windows 8"},
                 {10, 0, "windows 8"},  {7, 0, "windows 8"}};
    for (const Case& c : cases) EXPECT_STREQ(zavo::WindowsOsName(c.major, c.minor), c.name);
}

AdapterInfo Adapter(const char* name, unsigned index, bool loopback, std::vector<unsigned char> hw,
                    std::vector<std::string> ipv4) {
    AdapterInfo a;
    a.name = name;
    a.index = index;
    a.loopback = loopback;
    a.hardware = std::move(hw);
    a.ipv4 = std::move(ipv4);
    return a;
}

TEST(Adapter, FirstIsTheLowestIndexWithHardwareAndIpv4Address) {
    std::vector<unsigned char> mac = {0x02, 0x42, 0xac, 0x11, 0x00, 0x02};
    std::vector<AdapterInfo> list = {
        Adapter("eth0", 3, false, mac, {"192.168.1.5"}),
        Adapter("lo", 1, true, {0, 0, 0, 0, 0, 0}, {"127.0.0.1"}),
        Adapter("docker0", 2, false, mac, {"172.17.0.1", "172.17.0.2"}),  // virtual: still first
        Adapter("wlan0", 0, false, mac, {}),                              // no IPv4 address
        Adapter("tun0", 0, false, {}, {"10.8.0.1"}),                      // no hardware address
        Adapter("ib0", 0, false, std::vector<unsigned char>(20, 1), {"10.9.0.1"}),
    };
    ASSERT_EQ(zavo::ChooseFirstAdapter(list), std::optional<std::size_t>(2));
    list.erase(list.begin() + 2);
    EXPECT_EQ(zavo::ChooseFirstAdapter(list), std::optional<std::size_t>(0));
    EXPECT_EQ(zavo::ChooseFirstAdapter({list[1], list[2], list[3]}), std::nullopt);
    EXPECT_EQ(zavo::ChooseFirstAdapter({}), std::nullopt);
}

TEST(Adapter, ThisMachinesAddressesAreFormattedOrLeftAlone) {
    std::u16string mac = u"keep", ip = u"keep";
    bool found = GetAdapterAddress(mac, ip);
    bool expected = zavo::ChooseFirstAdapter(zavo::ListAdapters()).has_value();
    EXPECT_EQ(found, expected);
    if (found) {
        EXPECT_TRUE(
            std::regex_match(zavo::WideToUtf8(mac), std::regex("([0-9A-F]{2}-){5}[0-9A-F]{2}")));
        EXPECT_TRUE(std::regex_match(zavo::WideToUtf8(ip), std::regex("[0-9]+(\\.[0-9]+){3}")));
    } else {
        EXPECT_EQ(mac, u"keep");
        EXPECT_EQ(ip, u"keep");
    }
}

TEST(TimeText, LocalTimeAsYearMonthDayHourMinute) {
    const char* old = std::getenv("TZ");
    std::string saved = old != nullptr ? old : "";
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(FormatTimeText(0), u"197001010000");
    EXPECT_EQ(FormatTimeText(1385800000), u"201311300826");
    setenv("TZ", "CST-8", 1);
    tzset();
    EXPECT_EQ(FormatTimeText(1385800000), u"201311301626");
    if (old != nullptr) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

}  // namespace
