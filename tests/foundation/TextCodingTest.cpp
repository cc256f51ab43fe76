#include "TextCoding.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "StrCoding.h"

namespace {

TEST(Utf8ToWide, ConvertsAndReplacesInvalidBytes) {
    struct Case {
        const char* utf8;
        std::u16string wide;
    } cases[] = {
        {"abc", u"abc"},
        {"\xE4\xB8\xAD\xE6\x96\x87", u"中文"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},  // a surrogate pair
        {"a\xFF"
         "b",
         u"a\uFFFDb"},                  // a byte that starts nothing
        {"\xE4\xB8", u"\uFFFD\uFFFD"},  // a sequence cut at the end
        {"", u""},
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8ToWide(c.utf8), c.wide) << c.utf8;
    EXPECT_EQ(Utf8ToWide(nullptr), u"");
    EXPECT_EQ(zavo::WideToUtf8(u"中文\U0001F600"), "\xE4\xB8\xAD\xE6\x96\x87\xF0\x9F\x98\x80");
}

TEST(WideToOem, WritesGbkOnlyWhenEverythingFits) {
    char buf[8];
    std::memset(buf, 'x', sizeof buf);
    ASSERT_EQ(WideToOem(u"中a", buf, 4), buf);  // 3 bytes and the terminator fit exactly
    EXPECT_STREQ(buf,
                 "\xD6\xD0"
                 "a");

    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(WideToOem(u"中ab", buf, 4), nullptr);
    EXPECT_EQ(buf[0], 'x');  // untouched

    ASSERT_NE(WideToOem(u"\U0001F600\xD800z", buf, sizeof buf), nullptr);
    EXPECT_STREQ(buf, "??z");  // not in GBK; an unpaired surrogate
    ASSERT_NE(WideToOem(u"", buf, 1), nullptr);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(WideToOem(u"", buf, 0), nullptr);
}

TEST(UrlFileName, TakesTheTextAfterTheLastSeparator) {
    struct Case {
        const char* text;
        const char* name;
    } cases[] = {
        {"http://h/pic/a.jpg", "a.jpg"},
        {"C:\\dir\\b.png", "b.png"},
        {"a/b\\c", "c"},
        {"a\\b/c", "c"},
        {"plain", "plain"},
        {"http://h/", ""},
        {"http://h/..", ".."},
    };
    for (const Case& c : cases) EXPECT_EQ(UrlFileName(c.text), c.name) << c.text;
    EXPECT_EQ(UrlFileName(nullptr), "");
}

TEST(StrCoding, GbkToUtf8AppendsOneToThreeBytesPerCharacter) {
    struct Case {
        std::string gbk;
        std::string utf8;
    } cases[] = {
        {"abc", "abc"},
        {"\xA1\xC1", "\xC3\x97"},  // U+00D7, below U+0800: two bytes
        {"\xD6\xD0\xCE\xC4", "\xE4\xB8\xAD\xE6\x96\x87"},
        {"a\xD6", "a?"},  // a lead byte without its second byte
        {"\xFF\xFF"
         "b",
         "?b"},  // a pair GBK does not define
    };
    StrCoding coding;
    for (const Case& c : cases) {
        std::string out = "pre:";
        coding.GbkToUtf8(c.gbk.data(), static_cast<int>(c.gbk.size()), out);
        EXPECT_EQ(out, "pre:" + c.utf8) << c.gbk;
    }
    std::string out;
    coding.GbkToUtf8(
        "\xD6\xD0"
        "x",
        2, out);  // the length bounds the read
    EXPECT_EQ(out, "\xE4\xB8\xAD");
}

TEST(StrCoding, UrlEncodeUtf8EscapesAllButLettersAndDigits) {
    struct Case {
        const char* gbk;
        const char* encoded;
    } cases[] = {
        {"a b", "a+b"},   {"a-b", "a%2Db"},     {"\xD6\xD0", "%E4%B8%AD"},
        {"Az09", "Az09"}, {"._~", "%2E%5F%7E"}, {"\t\n\v\f\r", "+++++"},
        {"", ""},
    };
    StrCoding coding;
    for (const Case& c : cases) EXPECT_EQ(coding.UrlEncodeUtf8(c.gbk), c.encoded) << c.gbk;
    EXPECT_EQ(coding.UrlEncodeUtf8(nullptr), "");
}

}  // namespace
