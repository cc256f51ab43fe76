// Cut names, play counts, wrapped titles and the programme clock.
#include <gtest/gtest.h>

#include "LiveTexts.h"

namespace {

using zavo::CutName;

// The width counts UTF-16 units, and the dots come on top of it, so a cut name can be 23 units
// long for a width of 20. A text of exactly the width stays as it is. An emoji takes two units:
// after 19 digits it would fill units 20 and 21, so the cut moves back to 19, while after 18
// digits it ends at unit 20 and stays.
TEST(LiveTexts, NamesAreCutAfterTheirWidthWithDots) {
    const struct {
        std::u16string text;
        std::size_t max;
        std::u16string want;
    } kCases[] = {
        {u"", 20, u""},
        {u"12345678901234567890", 20, u"12345678901234567890"},
        {u"1234567890123456789012345", 20, u"12345678901234567890..."},
        {u"一二三四五六七八九十一二三四五六七八九十一二三四五", 20,
         u"一二三四五六七八九十一二三四五六七八九十..."},
        {u"123456789012345678901x", 21, u"123456789012345678901..."},
        // A surrogate pair across the cut is kept out whole.
        {u"1234567890123456789\U0001F600xyz", 20, u"1234567890123456789..."},
        {u"123456789012345678\U0001F600xyz", 20, u"123456789012345678\U0001F600..."},
    };
    for (const auto& c : kCases) EXPECT_EQ(CutName(c.text, c.max), c.want);
}

// The sign stands before the first group and takes no part in the grouping, so -1234 becomes
// -1,234. The rows at 999 and 1000 sit on either side of the first comma.
TEST(LiveTexts, PlayCountsAreGroupedByThousands) {
    const struct {
        int32_t hot;
        std::u16string want;
    } kCases[] = {
        {0, u"播放：0次"},
        {999, u"播放：999次"},
        {1000, u"播放：1,000次"},
        {1234567, u"播放：1,234,567次"},
        {12345678, u"播放：12,345,678次"},
        {-1234, u"播放：-1,234次"},
        {2147483647, u"播放：2,147,483,647次"},
        {-2147483647 - 1, u"播放：-2,147,483,648次"},
    };
    for (const auto& c : kCases) EXPECT_EQ(zavo::PlayCountText(c.hot), c.want) << c.hot;
    // The magnitude of INT64_MIN does not fit in int64_t, so a plain negation before grouping
    // would overflow.
    EXPECT_EQ(zavo::GroupThousands(INT64_MIN), u"-9,223,372,036,854,775,808");
}

TEST(LiveTexts, TitlesWrapAfterThirteenCharacters) {
    auto one = zavo::WrapTitle(u"一二三四五六七八九十一二三", 13);
    EXPECT_EQ(one.first, u"一二三四五六七八九十一二三");
    EXPECT_EQ(one.second, u"");
    auto two = zavo::WrapTitle(u"一二三四五六七八九十一二三四", 13);
    EXPECT_EQ(two.first, u"一二三四五六七八九十一二三");
    EXPECT_EQ(two.second, u"四");
    // Both lines obey the width: of these 30 characters the first line takes a to j, the second k
    // to t, and the last ten are dropped without dots.
    auto longer = zavo::WrapTitle(u"abcdefghijklmnopqrstuvwxyz0123", 10);
    EXPECT_EQ(longer.first, u"abcdefghij");
    EXPECT_EQ(longer.second, u"klmnopqrst");
}

TEST(LiveTexts, ProgrammeTimesParseOnlyAsHoursAndMinutes) {
    const struct {
        std::u16string text;
        int minutes;  // -1: none
    } kCases[] = {{u"20:30", 1230},  {u"0:05", 5},
                  {u"00:00", 0},     {u"23:59", 1439},
                  {u"", -1},         {u"25:99", -1},
                  {u"24:00", -1},    {u"20:60", -1},
                  {u"20:30:00", -1}, {u"2013-11-30 20:30", -1},
                  {u"ab:cd", -1},    {u":30", -1},
                  {u"123:00", -1}};
    int row = 0;
    for (const auto& c : kCases) {
        // The row index goes into the failure message, telling which case of the table failed.
        SCOPED_TRACE(row++);
        auto m = zavo::ParseClockMinutes(c.text);
        // A negative entry stands for an empty result. In the other branch the optional itself is
        // compared, so an empty one fails the check without being dereferenced.
        if (c.minutes < 0)
            EXPECT_FALSE(m);
        else
            EXPECT_EQ(m, c.minutes);
    }
}

// The fraction is the time since the start over the programme's length, held between 0 and 1. A
// next time earlier than now belongs to the following day: 23:30 to 00:30 is 3600 seconds, so
// 23:45 gives 900 / 3600 = 0.25 and 00:15 gives 2700 / 3600 = 0.75. Equal times leave no length to
// divide by and give no bar.
TEST(LiveTexts, ProgressRunsFromNowToNext) {
    const struct {
        std::u16string now, next;
        int clock;    // seconds of the day
        double want;  // -1: no bar
    } kCases[] = {
        {u"20:00", u"20:30", 20 * 3600 + 15 * 60, 0.5},
        {u"20:00", u"20:30", 20 * 3600, 0.0},
        {u"20:00", u"20:30", 21 * 3600, 1.0},
        {u"20:00", u"20:30", 19 * 3600, 0.0},
        {u"23:30", u"00:30", 23 * 3600 + 45 * 60, 0.25},  // next on the next day
        {u"23:30", u"00:30", 15 * 60, 0.75},              // after midnight
        {u"20:30", u"20:30", 20 * 3600 + 30 * 60, -1},
        {u"", u"20:30", 20 * 3600, -1},
        {u"25:99", u"20:30", 20 * 3600, -1},
        {u"20:30:00", u"21:00", 20 * 3600, -1},
        {u"2013-11-30 20:30", u"21:00", 20 * 3600, -1},
    };
    for (const auto& c : kCases) {
        auto p = zavo::ProgrammeProgress(c.now, c.next, c.clock);
        if (c.want < 0)
            EXPECT_FALSE(p) << c.clock;
        else
            EXPECT_DOUBLE_EQ(p.value_or(-1), c.want) << c.clock;
    }
}

TEST(LiveTexts, SecondsUntilTheNextProgrammeWrapAtMidnight) {
    EXPECT_EQ(zavo::SecondsUntil(u"20:30", 20 * 3600), 1800);
    // 00:10 is second 600 and the clock is at 85800, so a day is added: 600 + 86400 - 85800 =
    // 1200.
    EXPECT_EQ(zavo::SecondsUntil(u"00:10", 23 * 3600 + 50 * 60), 1200);
    // At the very minute the answer is 0, not a whole day.
    EXPECT_EQ(zavo::SecondsUntil(u"20:30", 20 * 3600 + 1800), 0);
    EXPECT_FALSE(zavo::SecondsUntil(u"xx", 0));
}

}  // namespace
