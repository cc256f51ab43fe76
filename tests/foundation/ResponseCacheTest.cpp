#include "ResponseCache.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Folders.h"
#include "Http.h"
#include "RawHttpServer.h"
#include "ScratchFolder.h"

namespace {

using zavo::StampPrecision;
using zavo::test::FileExists;
using zavo::test::ReadFile;
using zavo::test::WriteFile;

const std::string& g_root = zavo::test::UseScratchXdgFolders();

std::tm Local(int year, int month, int day, int hour, int minute) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    return t;
}

TEST(Stamp, FormatsHourAndMinuteStamps) {
    struct Case {
        StampPrecision precision;
        std::tm time;
        const char* text;
    } cases[] = {
        {StampPrecision::Hour, Local(2013, 11, 30, 12, 5), "2013113012_"},
        {StampPrecision::Minute, Local(2013, 11, 30, 12, 5), "201311301205_"},
        {StampPrecision::Hour, Local(2013, 1, 2, 9, 59), "2013010209_"},
        {StampPrecision::Hour, Local(2013, 1, 2, 10, 0), "2013010210_"},
        {StampPrecision::Minute, Local(2026, 12, 31, 23, 59), "202612312359_"},
    };
    for (const Case& c : cases) {
        char stamp[zavo::kStampSize];
        std::memset(stamp, 'x', sizeof stamp);
        zavo::FormatStamp(c.precision, c.time, stamp);
        EXPECT_STREQ(stamp, c.text);
    }
}

TEST(Stamp, MakeStampUsesTheCurrentLocalTime) {
    char hour[zavo::kStampSize] = {};
    char minute[zavo::kStampSize] = {};
    MakeStamp(StampPrecision::Hour, hour);
    MakeStamp(StampPrecision::Minute, minute);
    EXPECT_EQ(std::strlen(hour), 11u);
    EXPECT_EQ(std::strlen(minute), 13u);
    EXPECT_EQ(hour[10], '_');
    EXPECT_EQ(minute[12], '_');
    EXPECT_EQ(std::string(hour).find_first_not_of("0123456789"), 10u);
    EXPECT_EQ(std::string(minute).find_first_not_of("0123456789"), 12u);
}

class CacheFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        cache_ = GetCacheFolder();
        // Each test starts from an empty cache folder.
        for (const std::string& f : Files()) ::unlink((cache_ + f).c_str());
    }
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        if (DIR* d = ::opendir(cache_.c_str())) {
            while (dirent* e = ::readdir(d)) {
                if (e->d_name[0] != '.')
                    names.emplace_back(e->d_name);
            }
            ::closedir(d);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    void Touch(const std::string& name, const std::string& content = "x") {
        ASSERT_TRUE(WriteFile(cache_ + name, content));
    }
    std::string cache_;
};

TEST_F(CacheFolderTest, PurgeDeletesEarlierDaysOfMinuteStampedAndUnderscoredNames) {
    struct Case {
        const char* name;
        bool survives;
    } cases[] = {
        {"201311141230_EndRec", false},    // day 14 before 15
        {"201311151230_EndRec", true},     // today
        {"2013111412_Push", true},         // hour stamp: fallback set
        {"201310201230_EndRec", true},     // day 20 is not before 15
        {"201310311230_EndRec", true},     // the 31st is never before any day
        {"LiveChanDetailInfo_12", false},  // prefix reads as day 0
        {"SearchSureInfo", true},          // no "_"
        {"StatusDataLog", true},
        {"abc.jpg", true},
        {"abc_1.jpg", false},  // title abc_1, prefix abc: day 0
        {"a.b.xml", true},     // a dot in the title
        {"a_b.c.xml", true},
    };
    for (const Case& c : cases) Touch(c.name);
    zavo::PurgeCacheFolder(cache_, 15);
    for (const Case& c : cases) {
        EXPECT_EQ(FileExists(cache_ + c.name), c.survives) << c.name;
    }
}

TEST_F(CacheFolderTest, PurgeAcceptsAFolderWithoutTrailingSeparator) {
    Touch("201311011230_EndRec");
    zavo::PurgeCacheFolder(cache_.substr(0, cache_.size() - 1), 2);
    EXPECT_FALSE(FileExists(cache_ + "201311011230_EndRec"));
}

TEST_F(CacheFolderTest, RenewStampAndPurgeMakesAMinuteStamp) {
    Touch("LiveChanDetailInfo_12");
    Touch("201311151230_EndRec");
    char stamp[zavo::kStampSize] = {};
    RenewStampAndPurge(stamp);
    EXPECT_EQ(std::strlen(stamp), 13u);
    EXPECT_FALSE(FileExists(cache_ + "LiveChanDetailInfo_12"));  // day 0 is before every day
}

TEST_F(CacheFolderTest, FallbackLookupTakesElevenCharactersInNameOrder) {
    Touch("2013111412_Push");
    Touch("2013111509_Push");
    Touch("201311151230_Push");
    Touch("2013111412_LineList5");
    std::string pattern = cache_ + "*Push";
    struct Case {
        int index;
        const char* prefix;
    } cases[] = {
        {0, "2013111412_"},  {1, "2013111509_"},
        {2, "20131115123"},  // a minute stamp rebuilds into no existing name
        {3, "20131115123"},  // past the end: the last match again
        {50, "20131115123"},
    };
    for (const Case& c : cases) {
        char out[zavo::kStampSize] = {};
        ASSERT_TRUE(FindFallbackStamp(pattern.c_str(), c.index, out)) << c.index;
        EXPECT_STREQ(out, c.prefix) << c.index;
    }
    char out[zavo::kStampSize] = {};
    EXPECT_FALSE(FindFallbackStamp((cache_ + "*VideoList3").c_str(), 0, out));
    EXPECT_STREQ(out, "");
    EXPECT_TRUE(FindFallbackStamp((cache_ + "/*LineList5").c_str(), 0, out));  // doubled separator
    EXPECT_STREQ(out, "2013111412_");
    EXPECT_FALSE(FindFallbackStamp((g_root + "/missing/*Push").c_str(), 0, out));
}

// A document "parses" when the file holds "ok".
bool ParsesOk(const char* path) {
    return ReadFile(path) == "ok";
}

TEST_F(CacheFolderTest, ReadOrFetchUsesTheCurrentCopyWithoutARequest) {
    Touch("2013111509_HyperTextCategory", "ok");
    int fetches = 0;
    std::string used;
    zavo::CachedDocument doc;
    doc.stamp = "2013111509_";
    doc.name = "HyperTextCategory";
    EXPECT_TRUE(zavo::ReadOrFetch(
        doc, [&](const char*) { return ++fetches, true; }, ParsesOk, &used));
    EXPECT_EQ(fetches, 0);
    EXPECT_EQ(used, cache_ + "2013111509_HyperTextCategory");
}

TEST_F(CacheFolderTest, ReadOrFetchTakesTheFetchResultWithoutFallback) {
    Touch("2013111412_Push", "ok");
    zavo::CachedDocument doc;
    doc.stamp = "2013111509_";
    doc.name = "Push";
    std::string fetchedInto;
    auto fetchJunk = [&](const char* path) {
        fetchedInto = path;
        return WriteFile(path, "junk");
    };
    EXPECT_FALSE(zavo::ReadOrFetch(doc, fetchJunk, ParsesOk));
    EXPECT_EQ(fetchedInto, cache_ + "2013111509_Push");

    auto fetchOk = [](const char* path) { return WriteFile(path, "ok"); };
    ::unlink((cache_ + "2013111509_Push").c_str());
    std::string used;
    EXPECT_TRUE(zavo::ReadOrFetch(doc, fetchOk, ParsesOk, &used));
    EXPECT_EQ(used, cache_ + "2013111509_Push");
}

TEST_F(CacheFolderTest, ReadOrFetchFallsBackToHourStampedCopiesOnly) {
    zavo::CachedDocument doc;
    doc.stamp = "201311151230_";
    doc.name = "LineList";
    doc.key = "5";
    auto failing = [](const char*) { return false; };

    Touch("201311141230_LineList5", "ok");  // minute-stamped: never a fallback
    Touch("201311141231_LineList5", "ok");
    EXPECT_FALSE(zavo::ReadOrFetch(doc, failing, ParsesOk));

    Touch("2013111410_LineList5", "junk");
    Touch("2013111411_LineList5", "ok");
    Touch("2013111411_LineList15", "junk");
    std::string used;
    EXPECT_TRUE(zavo::ReadOrFetch(doc, failing, ParsesOk, &used));
    EXPECT_EQ(used, cache_ + "2013111411_LineList5");
}

TEST_F(CacheFolderTest, ReadOrFetchStopsAtTheFallbackLimit) {
    // Matches in name order: 12 minute-stamped files, then the one that parses.
    for (int i = 0; i < 12; ++i) Touch("2013111400" + std::to_string(10 + i) + "_Push");
    Touch("2013111500_Push", "ok");
    zavo::CachedDocument doc;
    doc.stamp = "2013111600_";
    doc.name = "Push";
    auto failing = [](const char*) { return false; };
    EXPECT_FALSE(zavo::ReadOrFetch(doc, failing, ParsesOk));  // index 12 is past the limit
    doc.fallbackLimit = 12;
    EXPECT_TRUE(zavo::ReadOrFetch(doc, failing, ParsesOk));
}

TEST_F(CacheFolderTest, SeedingCopiesRegularFilesReplacingOlderOnes) {
    zavo::test::ScratchFolder shipped;
    ASSERT_TRUE(WriteFile(shipped.File("2013113012_Push"), "shipped push"));
    ASSERT_TRUE(WriteFile(shipped.File("OnlineVideo.xml"), "video"));
    ASSERT_EQ(::mkdir(shipped.File("sub").c_str(), 0755), 0);
    Touch("OnlineVideo.xml", "old");
    Touch("keep", "kept");
    zavo::SeedCacheFrom(shipped.Path(), cache_);
    EXPECT_EQ(ReadFile(cache_ + "2013113012_Push"), "shipped push");
    EXPECT_EQ(ReadFile(cache_ + "OnlineVideo.xml"), "video");
    EXPECT_EQ(ReadFile(cache_ + "keep"), "kept");
    EXPECT_FALSE(FileExists(cache_ + "sub"));
    std::vector<std::string> expected = {"2013113012_Push", "OnlineVideo.xml", "keep"};
    EXPECT_EQ(Files(), expected);  // no temporary files left behind

    zavo::SeedCacheFrom(shipped.Path() + "/missing", cache_);  // leaves the cache unchanged
    EXPECT_EQ(Files(), expected);
    EXPECT_TRUE(SeedResponseCache());
}

TEST_F(CacheFolderTest, NamesAndKeysThatCouldLeaveTheFolderFetchAndCacheNothing) {
    Touch("2013111411_LineList5", "ok");
    const std::string bad[] = {"../x", "a/b", "a\\b", "..", "x\x01", "a\nb", "\x7f", "/etc/passwd"};
    for (const std::string& text : bad) {
        for (bool asKey : {true, false}) {
            zavo::CachedDocument doc;
            doc.stamp = "201311151230_";
            doc.name = asKey ? "LineList" : text.c_str();
            doc.key = asKey ? text.c_str() : "";
            int calls = 0;
            auto count = [&](const char*) { return ++calls, true; };
            EXPECT_FALSE(zavo::ReadOrFetch(doc, count, count)) << text;
            EXPECT_EQ(calls, 0) << text;  // neither fetched nor read
        }
        EXPECT_FALSE(zavo::IsCacheNameSafe(text)) << text;
    }
    EXPECT_EQ(Files(), std::vector<std::string>{"2013111411_LineList5"});
    EXPECT_FALSE(zavo::IsCacheNameSafe(std::string("5\0../x", 6)));
    for (const char* good : {"", "5", "LineLoop.xml", "abc_1.jpg", "12345"})
        EXPECT_TRUE(zavo::IsCacheNameSafe(good)) << good;
}

TEST_F(CacheFolderTest, RedirectThatCannotBeFollowedFallsBackToTheOlderCopy) {
    std::string closedHost = zavo::test::ClosedHost();
    zavo::test::RawReply moved;
    moved.status = 302;
    moved.reason = "Found";
    moved.extraHeaders.push_back("Location: http://" + closedHost + "/Client/live");
    zavo::test::RawHttpServer server(zavo::test::Always(moved));
    Touch("2013111411_LineCategory", "ok");
    zavo::CachedDocument doc;
    doc.stamp = "201311151230_";
    doc.name = "LineCategory";
    std::string host = server.Host();
    auto fetch = [&](const char* path) {
        return FetchToFile(host.c_str(), "/Client/live", path, "") == 1;
    };
    std::string used;
    EXPECT_TRUE(zavo::ReadOrFetch(doc, fetch, ParsesOk, &used));
    EXPECT_EQ(used, cache_ + "2013111411_LineCategory");
    EXPECT_EQ(server.RequestCount(), 1u);
    EXPECT_FALSE(FileExists(cache_ + "201311151230_LineCategory"));  // no empty copy made
}

// The id of a process that has ended.
pid_t EndedProcess() {
    pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

TEST_F(CacheFolderTest, TemporariesOfEndedProcessesGoAtThePurgeAndAtStart) {
    std::string dead = ".zavo-" + std::to_string(EndedProcess()) + "-3.tmp";
    std::string mine = ".zavo-" + std::to_string(::getpid()) + "-999.tmp";
    const char* other = ".zavo-notes.tmp";
    for (const std::string& name : {dead, mine, std::string(other)}) Touch(name);
    zavo::PurgeCacheFolder(cache_, 1);
    EXPECT_FALSE(FileExists(cache_ + dead));
    EXPECT_TRUE(FileExists(cache_ + mine));  // this process still runs
    EXPECT_TRUE(FileExists(cache_ + other));

    Touch(dead);
    EXPECT_TRUE(SeedResponseCache());
    EXPECT_FALSE(FileExists(cache_ + dead));
    EXPECT_TRUE(FileExists(cache_ + mine));
    ::unlink((cache_ + mine).c_str());
    ::unlink((cache_ + other).c_str());
}

}  // namespace
