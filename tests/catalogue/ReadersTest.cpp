// Case tables for the catalogue document readers: each document as the
// service sends it, and the malformed forms a broken or hostile server sends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>

#include "LineDocuments.h"
#include "PageDocuments.h"
#include "ScratchFolder.h"
#include "SearchDocuments.h"
#include "VodDocuments.h"

namespace {

using zavo::test::ScratchFolder;

// 中文 in UTF-8 and GBK.
const char kZhUtf8[] = "\xE4\xB8\xAD\xE6\x96\x87";
const char kZhGbk[] = "\xD6\xD0\xCE\xC4";

std::string Entry(const std::string& fields) {
    return "<e>" + fields + "</e>";
}

std::string Field(const char* name, const std::string& text) {
    return std::string("<") + name + ">" + text + "</" + name + ">";
}

std::string Deep(int levels) {
    std::string s = "<root>";
    for (int i = 0; i < levels; ++i) s += "<a>";
    for (int i = 0; i < levels; ++i) s += "</a>";
    return s + "</root>";
}

class Readers : public ::testing::Test {
protected:
    std::string Write(const std::string& body) {
        std::string path = dir_.WriteDocument(body);
        EXPECT_FALSE(path.empty());
        return path;
    }
    ScratchFolder dir_;
};

// Documents no reader accepts; every reader gives its "no document" answer.
struct BadCase {
    const char* name;
    std::string body;
};

const BadCase kBadDocuments[] = {
    {"error_page", "<html><body>404 Not Found</body></html>"},
    {"empty", ""},
    {"wrong_root", "<rot><category><id>1</id></category></rot>"},
    {"root_without_child", "<root>only text</root>"},
    {"cut_body", "<root><category><id>1</id><title>x"},
    {"deep_nesting", Deep(5000)},
    {"not_xml", "\xff\xfe\x00garbage"},
};

TEST_F(Readers, NoReaderAcceptsABrokenDocument) {
    for (const BadCase& c : kBadDocuments) {
        SCOPED_TRACE(c.name);
        std::string path = Write(c.body);
        EXPECT_FALSE(zavo::ReadLineCategory(path.c_str()));
        EXPECT_FALSE(zavo::ReadLineList(path.c_str()));
        EXPECT_FALSE(zavo::ReadDemandCategory(path.c_str()));
        EXPECT_FALSE(zavo::ReadCategoryVideoList(path.c_str()));
        EXPECT_FALSE(zavo::ReadNodeVideoList(path.c_str()));
        EXPECT_FALSE(zavo::ReadSearchSureInfo(path.c_str()).succeeded);
        EXPECT_FALSE(zavo::ReadSearchBoxCategory(path.c_str()));
        EXPECT_FALSE(zavo::ReadVideoInfo(path.c_str()));
        EXPECT_FALSE(zavo::ReadPageList(path.c_str()));
    }
    EXPECT_FALSE(zavo::ReadLineCategory(dir_.File("missing").c_str()));
    EXPECT_FALSE(zavo::ReadLineCategory(dir_.Path().c_str()));  // a folder
}

TEST_F(Readers, ABodyOverTheSizeLimitIsNoDocument) {
    // 100 MB, sparse: a valid head followed by a hole the reader never loads.
    std::string path = Write("<root><category><id>1</id></category></root>");
    int fd = open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 100LL << 20), 0);
    close(fd);
    EXPECT_FALSE(zavo::ReadLineCategory(path.c_str()));
    // At the limit's size class a document still reads.
    std::string ok = Write("<root>" + Entry(Field("id", "7") + Field("url", "http://h/x")) +
                           std::string(1 << 20, ' ') + "</root>");
    ASSERT_TRUE(zavo::ReadLineCategory(ok.c_str()));
}

TEST_F(Readers, LineCategoryEntries) {
    std::string longId(1024, '9');
    std::string path =
        Write("<root>" +
              Entry(Field("id", "11") + Field("title", kZhUtf8) +
                    Field("url", "http://h/Client/liveList/get/11") + Field("last", "1") +
                    Field("top", "2") + Field("hot", "1") + Field("new", "1")) +
              Entry(Field("id", longId) + Field("title", "skipped")) +
              Entry(Field("id", "12") + Field("title", "\xC3\x28 bad") + Field("last", "x1") +
                    Field("hot", " 7 ")) +
              "</root>");
    auto cats = zavo::ReadLineCategory(path.c_str());
    ASSERT_TRUE(cats);
    ASSERT_EQ(cats->size(), 2u);
    EXPECT_STREQ((*cats)[0].id, "11");
    EXPECT_STREQ((*cats)[0].title, kZhGbk);
    EXPECT_STREQ((*cats)[0].url, "http://h/Client/liveList/get/11");
    EXPECT_EQ((*cats)[0].last, 1);
    EXPECT_EQ((*cats)[0].top, 2);
    EXPECT_EQ((*cats)[0].hot, 1);
    EXPECT_EQ((*cats)[0].isNew, 1);
    EXPECT_STREQ((*cats)[1].id, "12");
    EXPECT_EQ((*cats)[1].last, 0);  // non-numeric
    EXPECT_EQ((*cats)[1].hot, 7);
    EXPECT_EQ(std::string((*cats)[1].title).find(' '), 2u) << "bad byte became one '?'";
}

struct LineListCase {
    const char* name;
    std::string body;
    int channels;
    int total;
};

TEST_F(Readers, LineListTable) {
    std::string ch = Entry(Field("id", "2001") + Field("title", kZhUtf8) +
                           Field("url", "http://m/live/2001.ts") + Field("p2p", "zvlive-2001") +
                           Field("switch", "1") + Field("last", "0"));
    std::string longP2p = Entry(Field("id", "2002") + Field("p2p", std::string(1024, 'p')));
    const LineListCase cases[] = {
        {"list_third", "<root><total>12</total><size>6</size><list>" + ch + ch + "</list></root>",
         2, 12},
        {"list_second", "<root><total>12</total><list>" + ch + "</list><size>6</size></root>", 0,
         12},
        {"no_list", "<root><total>3</total><size>6</size><other>" + ch + "</other></root>", 0, 3},
        {"long_p2p_skipped",
         "<root><total>1</total><size>6</size><list>" + longP2p + ch + "</list></root>", 1, 1},
        {"total_text", "<root><total>many</total><size>6</size><list>" + ch + "</list></root>", 1,
         0},
    };
    for (const LineListCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = zavo::ReadLineList(Write(c.body).c_str());
        ASSERT_TRUE(doc);
        EXPECT_EQ(static_cast<int>(doc->channels.size()), c.channels);
        EXPECT_EQ(doc->total, c.total);
        if (!doc->channels.empty()) {
            const ChannelItem& item = doc->channels.back();
            EXPECT_STREQ(item.id, "2001");
            EXPECT_STREQ(item.title, kZhGbk);
            EXPECT_STREQ(item.p2p, "zvlive-2001");
            EXPECT_EQ(item.switchMode, 1);
        }
    }
}

TEST_F(Readers, DemandCategoryKeepsOnlyLastOne) {
    std::string path =
        Write("<root>" + Entry(Field("id", "1") + Field("last", "1")) +
              Entry(Field("id", "2") + Field("last", "0")) +
              Entry(Field("id", "3") + Field("last", "1") + Field("title", kZhUtf8)) +
              Entry(Field("id", "4")) + "</root>");
    auto cats = zavo::ReadDemandCategory(path.c_str());
    ASSERT_TRUE(cats);
    ASSERT_EQ(cats->size(), 2u);
    EXPECT_STREQ((*cats)[0].id, "1");
    EXPECT_STREQ((*cats)[1].id, "3");
    EXPECT_STREQ((*cats)[1].title, kZhGbk);
}

TEST_F(Readers, CategoryVideoListDropsLastOne) {
    std::string path = Write("<root>" + Entry(Field("id", "10") + Field("last", "0")) +
                             Entry(Field("id", "11") + Field("last", "1")) +
                             Entry(Field("id", "12") + Field("last", "2")) + "</root>");
    auto subs = zavo::ReadCategoryVideoList(path.c_str());
    ASSERT_TRUE(subs);
    ASSERT_EQ(subs->size(), 2u);
    EXPECT_STREQ((*subs)[0].id, "10");
    EXPECT_STREQ((*subs)[1].id, "12");
}

TEST_F(Readers, NodeVideoListVideosSeriesAndSkips) {
    std::string path =
        Write("<root><total>30</total><size>20</size><list>" +
              Entry(Field("id", "4001") + Field("title", kZhUtf8) +
                    Field("url", "http://m/vod/sec/4001.mp4") + Field("last", "0") +
                    Field("switch", "0")) +
              Entry(Field("id", "3001") + Field("title", "S") + Field("drama", kZhUtf8) +
                    Field("url", "http://h/Client/videoList/get/3001") + Field("last", "1")) +
              Entry(Field("id", "9") + Field("last", "2")) +
              Entry(Field("id", "8") + Field("last", "-1")) + "</list></root>");
    auto doc = zavo::ReadNodeVideoList(path.c_str());
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->total, 30);
    EXPECT_EQ(doc->size, 20);
    ASSERT_EQ(doc->entries.size(), 2u);
    const PlayItem& v = std::get<PlayItem>(doc->entries[0]);
    EXPECT_STREQ(v.id, "4001");
    EXPECT_STREQ(v.title, kZhGbk);
    EXPECT_STREQ(v.url, "http://m/vod/sec/4001.mp4");
    EXPECT_EQ(v.memorytime, 0);
    const SeriesInfo& s = std::get<SeriesInfo>(doc->entries[1]);
    EXPECT_STREQ(s.id, "3001");
    EXPECT_STREQ(s.drama, kZhGbk);
    EXPECT_EQ(s.last, 1);

    // Without "list" in third place the document is accepted and empty.
    auto empty = zavo::ReadNodeVideoList(Write("<root><total>1</total><list/></root>").c_str());
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->entries.empty());
}

std::string Hit(const char* vid, const char* title) {
    return "<item>" + Field("vid", vid) + Field("title", title) + Field("url", "http://m/x") +
           "</item>";
}

struct SearchCase {
    const char* name;
    std::string body;
    bool succeeded;
    int groups;
    std::function<void(const zavo::SearchAnswer&)> check;
};

TEST_F(Readers, SearchSureInfoTable) {
    const std::string head = "<root><total>5</total><size>20</size>";
    const SearchCase cases[] = {
        {"two_root_children", "<root><total>5</total><size>20</size></root>", false, 0, nullptr},
        {"three_no_list", head + "<other/></root>", true, 0,
         [](const zavo::SearchAnswer& a) { EXPECT_EQ(a.total, 5); }},
        {"empty_list", head + "<list/></root>", true, 0, nullptr},
        {"group_too_short",
         head + "<list><g>" + Field("itemTitle", "t") + Field("catName", "c") +
             "</g></list></root>",
         false, 0, nullptr},
        {"full_group",
         head + "<list><g>" + Field("itemTitle", kZhUtf8) + Field("catName", "Film") +
             Hit("1", "a") + Hit("2", "b") + "<other>" + Field("vid", "3") +
             "</other></g></list></root>",
         true, 1,
         [](const zavo::SearchAnswer& a) {
             const auto& g = a.groups[0];
             EXPECT_TRUE(g.hasCategory);
             EXPECT_EQ(g.catName, "Film");
             EXPECT_EQ(g.itemTitle, kZhGbk);
             ASSERT_EQ(g.hits.size(), 3u) << "every sibling after the first item is a hit";
             EXPECT_STREQ(g.hits[2].vid, "3");
             EXPECT_STREQ(g.hits[1].title, "b");
         }},
        {"no_catname_no_title", head + "<list><g><x/><y/>" + Hit("1", "a") + "</g></list></root>",
         true, 1,
         [](const zavo::SearchAnswer& a) {
             EXPECT_FALSE(a.groups[0].hasCategory);
             EXPECT_TRUE(a.groups[0].itemTitle.empty());
             EXPECT_EQ(a.groups[0].hits.size(), 1u);
         }},
        {"third_not_item",
         head + "<list><g>" + Field("itemTitle", "t") + Field("catName", "c") + "<x/>" +
             Hit("1", "a") + "</g></list></root>",
         true, 1, [](const zavo::SearchAnswer& a) { EXPECT_TRUE(a.groups[0].hits.empty()); }},
        {"second_group_short_fails_all",
         head + "<list><g>" + Field("itemTitle", "t") + Field("catName", "c") + Hit("1", "a") +
             "</g><g><a/></g></list></root>",
         false, 0, nullptr},
        {"long_vid_skipped",
         head + "<list><g>" + Field("itemTitle", "t") + Field("catName", "c") +
             Hit(std::string(1024, '1').c_str(), "a") + Hit("2", "b") + "</g></list></root>",
         true, 1,
         [](const zavo::SearchAnswer& a) {
             ASSERT_EQ(a.groups[0].hits.size(), 1u);
             EXPECT_STREQ(a.groups[0].hits[0].vid, "2");
         }},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.name);
        zavo::SearchAnswer a = zavo::ReadSearchSureInfo(Write(c.body).c_str());
        EXPECT_EQ(a.succeeded, c.succeeded);
        ASSERT_EQ(static_cast<int>(a.groups.size()), c.groups);
        if (c.check)
            c.check(a);
    }
}

TEST_F(Readers, SearchBoxCategoryHint) {
    auto hint = zavo::ReadSearchBoxCategory(
        Write(std::string("<root><item>") + Field("recTitle", kZhUtf8) + "</item></root>").c_str());
    ASSERT_TRUE(hint);
    EXPECT_EQ(*hint, kZhUtf8);
    auto none = zavo::ReadSearchBoxCategory(Write("<root><item><x>1</x></item></root>").c_str());
    ASSERT_TRUE(none);
    EXPECT_EQ(*none, "");
}

TEST_F(Readers, VideoInfoTable) {
    std::string item = "<item>" + Field("id", "4001") + Field("title", kZhUtf8) +
                       Field("category", "21") + Field("playUrl", "http://m/vod/sec/4001.mp4") +
                       Field("audioRate", "128") + Field("videoRate", "800") +
                       Field("vodPath", std::string(kZhUtf8) + "|a|b") + "</item>";
    auto info = zavo::ReadVideoInfo(Write("<root>" + item + "</root>").c_str());
    ASSERT_TRUE(info);
    EXPECT_STREQ(info->id, "4001");
    EXPECT_STREQ(info->title, kZhGbk);
    EXPECT_EQ(info->category, 21);
    EXPECT_STREQ(info->playUrl, "http://m/vod/sec/4001.mp4");
    EXPECT_STREQ(info->videoRate, "800");
    EXPECT_EQ(std::string(info->vodPath), std::string(kZhGbk) + "|a|b");
    EXPECT_FALSE(zavo::ReadVideoInfo(Write("<root><other/>" + item + "</root>").c_str()));
    EXPECT_FALSE(zavo::ReadVideoInfo(Write("<root><item>text</item></root>").c_str()));
}

TEST_F(Readers, PageListTable) {
    std::string e =
        Entry(Field("id", "300201") + Field("title", kZhUtf8) + Field("url", "http://m/a.mp4") +
              Field("switch", "0") + Field("last", "0"));
    auto items =
        zavo::ReadPageList(Write("<root><a/><b/><list>" + e + e + "</list></root>").c_str());
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 2u);
    EXPECT_STREQ((*items)[0].id, "300201");
    EXPECT_STREQ((*items)[0].title, kZhGbk);
    auto none = zavo::ReadPageList(Write("<root><a/><list>" + e + "</list></root>").c_str());
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
}

}  // namespace
