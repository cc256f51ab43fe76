#include "VideoInfoFetcher.h"

#include <gtest/gtest.h>

#include "ScratchFolder.h"

namespace zavo {
namespace {

TEST(VideoInfoTest, EpisodeNumberOnCharacters) {
    const struct {
        const char* title;
        const char* index;
    } cases[] = {
        {"某某剧 第12集", "12"},
        {"某某剧 第1集", "1"},
        {"长长的剧名 第128集", "128"},
        {"第3集", "3"},
        {"某某剧", ""},
        {"电影名", ""},
        {"集第", ""},
        {"x 第12345集", "2345"},  // only the last five characters count
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EpisodeIndexFromTitle(QString::fromUtf8(c.title)), QString::fromUtf8(c.index))
            << c.title;
    }
}

std::string InfoDocument(const char* id, const char* title, const char* vodPath) {
    return std::string("<root><item><id>") + id + "</id><title>" + title +
           "</title><category>3</category><playUrl>http://media/x.mp4</playUrl>"
           "<audioRate>128</audioRate><videoRate>800</videoRate><vodPath>" +
           vodPath + "</vodPath></item></root>";
}

TEST(VideoInfoTest, ReadsTheInfoLineAndTheCategory) {
    test::ScratchFolder dir;
    const struct {
        const char* title;
        const char* vodPath;
        const char* type;
        const char* index;
    } cases[] = {
        {"好电影", "电影|动作|片", "movie", "1"},
        {"某某剧 第12集", "电视剧|国产|连续", "Series", "12"},
        {"某动漫 第7集", "动漫|日本|动漫电视", "Cartoon", "7"},
        {"某动漫 第7集", "动漫|日本|剧场版", "Cartoon", "1"},
        {"综艺节目", "综艺|访谈|周播", "itv", "1"},
        {"纪录片", "纪录|自然|片", "", ""},
        {"无分类", "没有竖线", "", ""},
    };
    for (const auto& c : cases) {
        const std::string file = dir.File("OnlineVideo.xml");
        ASSERT_TRUE(test::WriteFile(file, InfoDocument("4711", c.title, c.vodPath)));
        const auto r = ReadVideoInfoFile(file, "4711", 1);
        ASSERT_TRUE(r.has_value()) << c.title;
        EXPECT_EQ(r->type, c.type) << c.vodPath;
        EXPECT_EQ(r->index, c.index) << c.vodPath;
        EXPECT_EQ(r->titleUtf8, c.title);
        EXPECT_EQ(r->kind, 1);
        // Title in GBK, then the other fields, "|" between them.
        EXPECT_NE(r->infoLine.find("|4711|http://media/x.mp4|128|800"), std::string::npos);
        EXPECT_EQ(r->infoLine.back(), '0');
    }
}

TEST(VideoInfoTest, EmptyFieldsAreLeftOutOfTheInfoLine) {
    test::ScratchFolder dir;
    const std::string file = dir.File("OnlineVideo.xml");
    ASSERT_TRUE(test::WriteFile(file, "<root><item><id>9</id><playUrl>u</playUrl></item></root>"));
    const auto r = ReadVideoInfoFile(file, "9", 0);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->infoLine, "9|u|");
}

TEST(VideoInfoTest, ForeignOrBrokenDocumentsGiveNothing) {
    test::ScratchFolder dir;
    const std::string file = dir.File("OnlineVideo.xml");
    const char* documents[] = {
        "<root><item><id>5</id><title>other</title></item></root>",  // another id
        "<html><item><id>4711</id></item></html>",                   // another root
        "<root><list><id>4711</id></list></root>",                   // no item
        "<html><body>404 Not Found</body></html>",
        "<root><item><id>4711</id>",  // cut short
        "",
    };
    for (const char* doc : documents) {
        ASSERT_TRUE(test::WriteFile(file, doc));
        EXPECT_FALSE(ReadVideoInfoFile(file, "4711", 1).has_value()) << doc;
    }
    EXPECT_FALSE(ReadVideoInfoFile(dir.File("missing.xml"), "4711", 1).has_value());
    // A cut address would name another file: a playUrl too long for its field gives nothing.
    const std::string longUrl(2000, 'u');
    ASSERT_TRUE(test::WriteFile(
        file, "<root><item><id>4711</id><playUrl>" + longUrl + "</playUrl></item></root>"));
    EXPECT_FALSE(ReadVideoInfoFile(file, "4711", 1).has_value());
}

}  // namespace
}  // namespace zavo
