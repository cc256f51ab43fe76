// The strip's tabs, the guide's rows, the carousel's tiles and the panel's dots.
#include <gtest/gtest.h>

#include "LiveLayout.h"

namespace {

using zavo::LiveRect;

// Tabs are 66 wide, so three take 198 and start at (600 - 198) / 2 = 201, covering x 201 to 398.
// The last argument is the scroll offset.
TEST(LiveLayout, ThreeTabsAreCentredInAStripOf600) {
    EXPECT_EQ(zavo::StripOrigin(600, 3), 201);
    EXPECT_EQ(zavo::TabAt(270, 600, 3, 0), 1);
    EXPECT_EQ(zavo::TabAt(200, 600, 3, 0), -1);
    EXPECT_EQ(zavo::TabAt(201, 600, 3, 0), 0);
    EXPECT_EQ(zavo::TabAt(398, 600, 3, 0), 2);
    EXPECT_EQ(zavo::TabAt(399, 600, 3, 0), -1);
    // Tabs wider than the strip start at 0 and scroll.
    EXPECT_EQ(zavo::StripOrigin(600, 10), 0);
    // x 10 plus a scroll of 132 is 142, and 142 / 66 falls in tab 2.
    EXPECT_EQ(zavo::TabAt(10, 600, 10, 132), 2);
    EXPECT_EQ(zavo::TabAt(10, 600, 0, 0), -1);
}

// The scroll offset is added to the distance below y 65 before dividing by 41: 410 + 5 = 415 gives
// row 10.
TEST(LiveLayout, RowsAre41PixelsBelowTheHeader) {
    EXPECT_EQ(zavo::RowAt(0, 64), -1);
    EXPECT_EQ(zavo::RowAt(0, 65), 0);
    EXPECT_EQ(zavo::RowAt(0, 105), 0);
    EXPECT_EQ(zavo::RowAt(0, 106), 1);
    EXPECT_EQ(zavo::RowAt(41.5, 65), 1);
    EXPECT_EQ(zavo::RowAt(410, 70), 10);
}

// Five tiles make three columns of 600 / 3 = 200 and rows of 300 / 2 = 150; a tile keeps its size
// of 85 by 115 at its cell's corner.
TEST(LiveLayout, FiveTilesTakeThreeColumnsInTwoRows) {
    auto r = zavo::CarouselTileRects(5, 600, 300);
    ASSERT_EQ(r.size(), 5u);
    const LiveRect kWant[] = {{0, 0, 85, 115},
                              {200, 0, 85, 115},
                              {400, 0, 85, 115},
                              {0, 150, 85, 115},
                              {200, 150, 85, 115}};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(r[i], kWant[i]) << i;
}

TEST(LiveLayout, TileCountsGiveHalfAsManyColumnsRoundedUp) {
    const struct {
        int n, secondRowFrom;
    } kCases[] = {{1, 1}, {2, 1}, {3, 2}, {4, 2}, {7, 4}, {8, 4}};
    for (const auto& c : kCases) {
        auto r = zavo::CarouselTileRects(c.n, 800, 240);
        ASSERT_EQ(static_cast<int>(r.size()), c.n);
        for (int i = 0; i < c.n; ++i) EXPECT_EQ(r[i].y, i < c.secondRowFrom ? 0 : 120) << c.n << i;
    }
    EXPECT_TRUE(zavo::CarouselTileRects(0, 800, 240).empty());
}

// A dot takes 27 pixels, so 7 items span 189. The centred start is then shifted by an amount
// chosen by width; 479 and 480 pin one switch, from +140 to +55.
TEST(LiveLayout, DotsStartByTheWidthCase) {
    const struct {
        int width, items, x0;
    } kCases[] = {
        {400, 7, (400 - 189) / 2 + 140}, {479, 3, (479 - 81) / 2 + 140},
        {480, 3, (480 - 81) / 2 + 55},   {600, 7, (600 - 189) / 2 + 55},
        {800, 7, (800 - 189) / 2 - 95},  {850, 7, (850 - 189) / 2 - 95},
        {900, 7, (900 - 189) / 2 - 95},  {1000, 7, (1000 - 189) / 2 - 320},
    };
    for (const auto& c : kCases) EXPECT_EQ(zavo::DotsOrigin(c.width, c.items), c.x0) << c.width;
}

}  // namespace
