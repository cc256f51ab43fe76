#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "CatalogueRecords.h"
#include "PlayRecords.h"
#include "RecordText.h"

namespace {

struct CutCase {
    const char* name;
    std::string gbk;
    std::size_t max;
    std::size_t expected;
};

class GbkCut : public ::testing::TestWithParam<CutCase> {};

TEST_P(GbkCut, KeepsWholeCharacters) {
    const CutCase& c = GetParam();
    EXPECT_EQ(zavo::GbkCutLength(c.gbk.c_str(), c.gbk.size(), c.max), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, GbkCut,
    ::testing::Values(CutCase{"ascii_fits", "abc", 5, 3}, CutCase{"ascii_cut", "abcdef", 4, 4},
                      // 中 is D6 D0: a cut after its lead byte drops the character.
                      CutCase{"pair_split", "a\xD6\xD0", 2, 1},
                      CutCase{"pair_fits", "a\xD6\xD0", 3, 3},
                      CutCase{"pairs_odd_limit", "\xD6\xD0\xCE\xC4", 3, 2},
                      // A trailing byte that could be ASCII still belongs to its lead.
                      CutCase{"trail_ascii", "\x81\x40x", 1, 0},
                      // A lone lead byte at the end counts as one byte.
                      CutCase{"lone_lead", "ab\xD6", 3, 3}, CutCase{"empty", "", 10, 0},
                      CutCase{"zero_limit", "abc", 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RecordText, CopyGbkTextCutsBeforeSplitCharacter) {
    char field[4];
    std::memset(field, 'z', sizeof field);
    EXPECT_EQ(zavo::CopyGbkText(field, "a\xD6\xD0\xCE\xC4"), 3u);
    EXPECT_STREQ(field, "a\xD6\xD0");
    char small[3];
    EXPECT_EQ(zavo::CopyGbkText(small, "a\xD6\xD0"), 1u);
    EXPECT_STREQ(small, "a");
    EXPECT_EQ(zavo::CopyGbkText(small, nullptr), 0u);
    EXPECT_STREQ(small, "");
}

TEST(RecordText, Utf8TitleBecomesGbk) {
    PlayItem item{};
    zavo::CopyUtf8AsGbk(item.title, "\xE4\xB8\xAD\xE6\x96\x87 TV");  // 中文 TV
    EXPECT_STREQ(item.title, "\xD6\xD0\xCE\xC4 TV");
    // 1,000 Chinese characters are 2,000 GBK bytes: the field keeps 511 whole
    // characters (1,022 bytes) rather than 1,023 bytes with a broken last one.
    std::string longUtf8;
    for (int i = 0; i < 1000; ++i) longUtf8 += "\xE4\xB8\xAD";
    EXPECT_EQ(zavo::CopyUtf8AsGbk(item.title, longUtf8.c_str()), 1022u);
    EXPECT_EQ(std::strlen(item.title), 1022u);
    EXPECT_EQ(static_cast<unsigned char>(item.title[1020]), 0xD6u);
    EXPECT_EQ(static_cast<unsigned char>(item.title[1021]), 0xD0u);
}

TEST(RecordText, Utf8ToGbkMarksWhatItCannotConvert) {
    struct {
        const char* name;
        const char* utf8;
        const char* gbk;
    } cases[] = {
        {"ascii", "plain text", "plain text"},
        {"chinese", "a\xE4\xB8\xAD", "a\xD6\xD0"},
        {"bad_continuation", "\xC3\x28", "?("},
        {"truncated_at_end", "x\xE4\xB8", "x??"},
        {"emoji_one_mark", "\xF0\x9F\x98\x80!", "?!"},
        {"stray_bytes", "a\xFF\x80" "b", "a??b"},
        {"overlong", "\xC0\xAF", "??"},
        {"mixed", "\xE4\xB8\xAD\xF0\x9F\x98\x80\xE6\x96\x87", "\xD6\xD0?\xCE\xC4"},
    };
    for (const auto& c : cases) EXPECT_EQ(zavo::Utf8ToGbk(c.utf8), c.gbk) << c.name;
    EXPECT_EQ(zavo::Utf8ToGbk(nullptr), "");
    // Longer than the stack buffer of the field copy: still converted whole, then cut.
    std::string big(5000, 'a');
    big += "\xE4\xB8\xAD";
    PlayItem item{};
    EXPECT_EQ(zavo::CopyUtf8AsGbk(item.title, big.c_str()), 1023u);
    EXPECT_EQ(zavo::Utf8ToGbk(big.c_str()).size(), 5002u);
}

TEST(RecordText, Utf8FitsGbkOnlyWhenEveryCharacterConverts) {
    struct Case {
        const char* utf8;
        bool fits;
    };
    const Case cases[] = {
        {"", true},
        {"/home/a/b.mp4", true},
        {"/home/影片/山海 第1集.ts", true},
        {"/home/\xF0\x9F\x98\x80.mp4", false},  // an emoji
        {"/home/\xED\x95\x9C.mp4", false},      // a Hangul syllable
        {"/home/\xC3\x28.mp4", false},           // no UTF-8
        {"/home/\xE5\xB1.mp4", false},           // a character cut short
    };
    for (const Case& c : cases) EXPECT_EQ(zavo::Utf8FitsGbk(c.utf8), c.fits) << c.utf8;
}

TEST(RecordText, FitsFieldAtTheBoundary) {
    ChannelItem ch{};
    EXPECT_TRUE(zavo::FitsField(ch.url, std::string(1023, 'u').c_str()));
    EXPECT_FALSE(zavo::FitsField(ch.url, std::string(1024, 'u').c_str()));
    EXPECT_TRUE(zavo::FitsField(ch.url, nullptr));
}

TEST(Records, NewRecordsStartZeroAndCarouselSelectsDirect) {
    PlayItem item{};
    EXPECT_EQ(item.id[0], '\0');
    EXPECT_EQ(item.memorytime, 0);
    EXPECT_EQ(item.islocal, 0);
    CarouselEntry entry{};
    EXPECT_EQ(entry.source, 1);
    EXPECT_EQ(entry.title[0], '\0');
    EXPECT_EQ(sizeof entry.id, 100u);
    EXPECT_EQ(sizeof entry.pic, 2048u);
}

TEST(Records, FieldOrderIsTextsThenIntegers) {
    EXPECT_EQ(offsetof(PlayItem, p2p), 3u * kRecordTextSize);
    EXPECT_EQ(offsetof(PlayItem, switchMode), 4u * kRecordTextSize);
    EXPECT_EQ(offsetof(PlayItem, islocal), 4u * kRecordTextSize + 16u);
    EXPECT_EQ(offsetof(SeriesInfo, drama), 3u * kRecordTextSize);
    EXPECT_EQ(offsetof(SeriesInfo, p2p), 4u * kRecordTextSize);
    EXPECT_EQ(offsetof(ListCategoryInfo, size), 3u * kRecordTextSize + 20u);
    EXPECT_EQ(offsetof(CategoryInfo, isNew), 3u * kRecordTextSize + 12u);
    EXPECT_EQ(sizeof(SearchHitInfo), 3u * kRecordTextSize);
}

}  // namespace
