// The player's arithmetic: video rectangles by aspect mode and the texts of
// the control bar and the information bar.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "PlayerLayout.h"
#include "PlayerTexts.h"
#include "SoundScaling.h"
#include "VideoGeometry.h"

namespace zavo {
namespace {

// One case for the rectangle test: a mode, a client area placed at the origin, a video size and
// the result as left, top, width, height. Modes 2 and 3 can carry a video size of 0x0 because
// their ratio is fixed.
struct AspectRow {
    int mode;
    int clientW, clientH;
    int videoW, videoH;
    VideoRect expected;
};

class AspectTest : public ::testing::TestWithParam<AspectRow> {};

TEST_P(AspectTest, Rectangle) {
    const AspectRow& row = GetParam();
    VideoRect rect;
    // Must hold before the comparison, since a false return leaves the rectangle unwritten.
    ASSERT_TRUE(
        AspectRect(row.mode, {0, 0, row.clientW, row.clientH}, row.videoW, row.videoH, &rect));
    EXPECT_EQ(rect, row.expected) << rect.left << "," << rect.top << " " << rect.width << "x"
                                  << rect.height;
}

// The picture is centred in the client. In the 900x600 rows the size is a whole multiple of 16x9:
// 900 / 16 gives 56, so 896x504, with left (900 - 896) / 2 = 2 and top (600 - 504) / 2 = 48. The
// 500-wide rows keep the full width instead, and 500 * 9 / 16 = 281.25 is cut to 281. In mode 2 a
// 3x2 client can't hold one 4x3 unit, so the result is an empty rectangle, still centred at (1,
// 1).
INSTANTIATE_TEST_SUITE_P(Modes, AspectTest,
                         ::testing::Values(AspectRow{1, 900, 600, 1280, 720, {2, 48, 896, 504}},
                                           AspectRow{1, 500, 400, 1280, 720, {0, 59, 500, 281}},
                                           AspectRow{0, 900, 600, 1280, 720, {2, 48, 896, 504}},
                                           // Taller than the client: its middle part shows.
                                           AspectRow{1, 500, 100, 1280, 720, {0, -90, 500, 281}},
                                           AspectRow{2, 802, 600, 0, 0, {1, 0, 800, 600}},
                                           AspectRow{2, 3, 2, 0, 0, {1, 1, 0, 0}},
                                           AspectRow{3, 1024, 768, 0, 0, {0, 96, 1024, 576}},
                                           AspectRow{4, 400, 300, 1280, 720, {0, 0, 400, 300}}));

// Plain TEST doesn't use the parameterized fixture of the same name, whose cases run under the
// Modes/ prefix.
TEST(AspectTest, SourceSizeWaitsForTheVideoSize) {
    // The fives are a marker: a failed call must leave the caller's rectangle as it was.
    VideoRect rect{5, 5, 5, 5};
    EXPECT_FALSE(AspectRect(1, {0, 0, 900, 600}, 0, 0, &rect));
    EXPECT_EQ(rect, (VideoRect{5, 5, 5, 5}));
    // Modes without a fixed ratio answer with special values: 0.0 where the video's own size
    // decides, -1.0 where the picture fills the client.
    EXPECT_DOUBLE_EQ(AspectRatio(2), 4.0 / 3.0);
    EXPECT_DOUBLE_EQ(AspectRatio(3), 16.0 / 9.0);
    EXPECT_DOUBLE_EQ(AspectRatio(4), -1.0);
    EXPECT_DOUBLE_EQ(AspectRatio(1), 0.0);
}

TEST(PlayerTextsTest, TimeAndBufferingFigures) {
    // The trailing space is part of the text. In the next case 3725 s is 1 h, 2 min and 5 s.
    EXPECT_EQ(TimeText(0, 0), "00:00:00/00:00:00 ");
    EXPECT_EQ(TimeText(3725, 36000), "01:02:05/10:00:00 ");
    // A negative speed gives the loading text whatever the sizes are. A speed of zero is still
    // shown as a figure here, while SpeedText turns zero into the loading text. With a total of 0
    // the percentage is left out.
    EXPECT_EQ(BufferingText(-1, 5, 10), "加载中……");
    EXPECT_EQ(BufferingText(33.333f, 250, 1000), "已加载：25.00%,速度：33.33 KB/S");
    EXPECT_EQ(BufferingText(0, 0, 0), "速度：0.00 KB/S");
    EXPECT_EQ(SpeedText(0), "加载中……");
    EXPECT_EQ(SpeedText(1.5f), "速度：1.50 KB/S");
    // A huge figure is cut, never overrun.
    EXPECT_LE(BufferingText(3.0e38f, 1, 1).size(), 71u);
}

struct PlacementRow {
    int w, h;
    VideoRect carousel, endPanel, failure, buffering, controlBar, advertisement;
};

class PlacementTest : public ::testing::TestWithParam<PlacementRow> {};

TEST_P(PlacementTest, ChildrenByTheFormulas) {
    const PlacementRow& row = GetParam();
    // One call yields all the rectangles, and EXPECT lets a wrong child be reported without hiding
    // the others.
    const PlayerLayout l = LayoutPlayer(row.w, row.h);
    EXPECT_EQ(l.carousel, row.carousel);
    EXPECT_EQ(l.endPanel, row.endPanel);
    EXPECT_EQ(l.failure, row.failure);
    EXPECT_EQ(l.buffering, row.buffering);
    EXPECT_EQ(l.controlBar, row.controlBar);
    EXPECT_EQ(l.advertisement, row.advertisement);
}

// Failure and buffering keep a fixed size, centred across and raised above the middle by 20 and
// 30: at 400x300 buffering gets left (400 - 440) / 2 = -20 and top (300 - 310) / 2 - 30 = -35.
// Negative origins are therefore expected in small windows. The control bar takes the bottom 45
// rows.
INSTANTIATE_TEST_SUITE_P(Sizes, PlacementTest,
                         ::testing::Values(
                             // End panel from (7, -5) to (367, 225).
                             PlacementRow{400,
                                          300,
                                          {20, 35, 360, 230},
                                          {7, -5, 360, 230},
                                          {22, 67, 356, 126},
                                          {-20, -35, 440, 310},
                                          {0, 255, 400, 45},
                                          {0, 30, 400, 232}},
                             // End panel from (328, 89) to (1296, 640).
                             PlacementRow{1024,
                                          768,
                                          {128, 181, 768, 405},
                                          {328, 89, 968, 551},
                                          {334, 301, 356, 126},
                                          {292, 199, 440, 310},
                                          {0, 723, 1024, 45},
                                          {0, 30, 1024, 700}},
                             // The middle bands: 480 <= W < 800 and H >= 800.
                             PlacementRow{640,
                                          900,
                                          {80, 212, 480, 475},
                                          {40, 162, 565, 663},
                                          {142, 367, 356, 126},
                                          {100, 265, 440, 310},
                                          {0, 855, 640, 45},
                                          {0, 30, 640, 832}}));

TEST(PlacementTest, HandlesAndSmallWindows) {
    const PlayerLayout l = LayoutPlayer(400, 300);
    EXPECT_EQ(l.extendLeft, (VideoRect{0, 121, 10, 58}));
    EXPECT_EQ(l.extendRight, (VideoRect{390, 121, 10, 58}));
    // The overlay's bottom edge, 191 + 64 = 255, meets the top of the control bar.
    EXPECT_EQ(l.pauseOverlay, (VideoRect{10, 191, 64, 64}));
    EXPECT_EQ(l.infoBar, (VideoRect{0, 225, 400, 33}));
    EXPECT_EQ(l.titleBar, (VideoRect{0, 0, 400, 33}));
    // Centred with the half cut off: (300 - 245) / 2 = 27.5 becomes 27.
    EXPECT_EQ(l.settings, (VideoRect{20, 27, 360, 245}));
}

// Packs samples as signed 16-bit PCM, low byte first, so -1000 (0xFC18) becomes 18 FC. Values must
// fit in 16 bits, or the cast changes them.
std::vector<std::uint8_t> Pcm(std::initializer_list<int> samples) {
    std::vector<std::uint8_t> out;
    for (int s : samples) {
        const auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(s));
        out.push_back(static_cast<std::uint8_t>(u & 0xFF));
        out.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    return out;
}

TEST(SoundScalingTest, GainClampAndOddByte) {
    std::vector<std::uint8_t> full = Pcm({1000, -1000, 30000, -30000, 0});
    full.push_back(0x7F);  // an odd last byte stays
    // Full volume amplifies by 1.5, so 30000 would become 45000 and has to stop at 32767 rather
    // than wrap to a negative sample.
    ScaleSamples(full.data(), full.size(), 65535);
    std::vector<std::uint8_t> expected = Pcm({1500, -1500, 32767, -32768, 0});
    expected.push_back(0x7F);
    EXPECT_EQ(full, expected);

    std::vector<std::uint8_t> half = Pcm({1001, -1001});
    ScaleSamples(half.data(), half.size(), 32768);  // factor 0.75002: truncated toward zero
    // 1001 scales to about 750.8, so rounding to nearest would give 751, and rounding down would
    // give -751 for the negative sample.
    EXPECT_EQ(half, Pcm({750, -750}));
}

}  // namespace
}  // namespace zavo
