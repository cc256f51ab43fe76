// The picture converter's two layouts: packed R, G, B at the frame's size,
// and 32-bit 0xFFRRGGBB words scaled in the same pass to the size asked for,
// with the colour correction applied in both.
#include <gtest/gtest.h>

#include <cstring>

#include "VideoConverter.h"

extern "C" {
#include <libavutil/frame.h>
}

namespace zavo {
namespace {

// A 4:2:0 picture, untagged and small (so BT.601, limited range): the left
// half red, the right half blue.
AVFrame* RedBlueFrame(int w, int h) {
    AVFrame* f = av_frame_alloc();
    f->width = w;
    f->height = h;
    f->format = AV_PIX_FMT_YUV420P;
    if (av_frame_get_buffer(f, 0) < 0) {
        av_frame_free(&f);
        return nullptr;
    }
    // BT.601 limited range: red is Y 81, U 90, V 240; blue is Y 41, U 240, V 110.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) f->data[0][y * f->linesize[0] + x] = x < w / 2 ? 81 : 41;
    for (int y = 0; y < h / 2; ++y) {
        for (int x = 0; x < w / 2; ++x) {
            const bool left = x < w / 4;
            f->data[1][y * f->linesize[1] + x] = left ? 90 : 240;
            f->data[2][y * f->linesize[2] + x] = left ? 240 : 110;
        }
    }
    return f;
}

struct Rgb {
    int r, g, b, a;
};

Rgb PixelOf(const VideoConverter& c, int x, int y) {
    const std::uint8_t* row = c.Data() + static_cast<std::ptrdiff_t>(y) * c.Stride();
    if (c.Format() == kPixelRgb24)
        return {row[x * 3], row[x * 3 + 1], row[x * 3 + 2], 255};
    std::uint32_t word = 0;
    std::memcpy(&word, row + x * 4, 4);  // one 0xAARRGGBB word in the machine's order
    return {static_cast<int>((word >> 16) & 0xFF), static_cast<int>((word >> 8) & 0xFF),
            static_cast<int>(word & 0xFF), static_cast<int>(word >> 24)};
}

void ExpectNear(const Rgb& got, int r, int g, int b, const char* where) {
    EXPECT_NEAR(got.r, r, 8) << where;
    EXPECT_NEAR(got.g, g, 8) << where;
    EXPECT_NEAR(got.b, b, 8) << where;
    EXPECT_EQ(got.a, 255) << where;
}

struct LayoutCase {
    const char* name;
    std::uint32_t format;
    int askW, askH;      // the size asked for
    int wantW, wantH;    // the size delivered
    int bytesPerPixel;
};

class ConverterLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ConverterLayout, DeliversTheLayoutAndSizeWithTheColoursInPlace) {
    const LayoutCase& c = GetParam();
    AVFrame* frame = RedBlueFrame(64, 32);
    ASSERT_NE(frame, nullptr);
    VideoConverter converter;
    converter.SetOutput(c.format, c.askW, c.askH);
    ASSERT_TRUE(converter.Convert(frame));
    EXPECT_EQ(converter.Format(), c.format);
    EXPECT_EQ(converter.Width(), c.wantW);
    EXPECT_EQ(converter.Height(), c.wantH);
    EXPECT_GE(converter.Stride(), c.wantW * c.bytesPerPixel);
    EXPECT_EQ(converter.Stride() % 64, 0);
    // Away from the seam: red at a quarter of the width, blue at three quarters.
    ExpectNear(PixelOf(converter, c.wantW / 4, c.wantH / 2), 255, 0, 0, "left");
    ExpectNear(PixelOf(converter, c.wantW * 3 / 4, c.wantH / 2), 0, 0, 255, "right");
    ExpectNear(PixelOf(converter, 0, 0), 255, 0, 0, "first pixel");
    ExpectNear(PixelOf(converter, c.wantW - 1, c.wantH - 1), 0, 0, 255, "last pixel");
    av_frame_free(&frame);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ConverterLayout,
    ::testing::Values(
        LayoutCase{"rgb24_keeps_the_frame_size", kPixelRgb24, 0, 0, 64, 32, 3},
        LayoutCase{"rgb24_ignores_a_size", kPixelRgb24, 16, 8, 64, 32, 3},
        LayoutCase{"rgb32_at_the_frame_size_without_an_answer", kPixelRgb32, 0, 0, 64, 32, 4},
        LayoutCase{"rgb32_scaled_down", kPixelRgb32, 32, 16, 32, 16, 4},
        LayoutCase{"rgb32_scaled_up_and_stretched", kPixelRgb32, 200, 40, 200, 40, 4},
        LayoutCase{"rgb32_odd_size", kPixelRgb32, 33, 17, 33, 17, 4},
        LayoutCase{"rgb32_absurd_size_is_bounded", kPixelRgb32, 100000, 2, 8192, 2, 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConverterTest, ColourCorrectionAndResizingApplyToTheThirtyTwoBitLayout) {
    AVFrame* frame = RedBlueFrame(64, 32);
    ASSERT_NE(frame, nullptr);
    VideoConverter converter;
    converter.SetOutput(kPixelRgb32, 32, 16);
    ASSERT_TRUE(converter.Convert(frame));
    const Rgb plain = PixelOf(converter, 8, 8);
    converter.SetColor(0, 0, -99);  // no saturation: grey
    ASSERT_TRUE(converter.Convert(frame));
    const Rgb grey = PixelOf(converter, 8, 8);
    EXPECT_NEAR(grey.r, grey.g, 6);
    EXPECT_NEAR(grey.g, grey.b, 6);
    EXPECT_GT(plain.r - plain.b, 150);
    // A new size between pictures (the window was resized) takes effect at once.
    converter.SetOutput(kPixelRgb32, 48, 24);
    ASSERT_TRUE(converter.Convert(frame));
    EXPECT_EQ(converter.Width(), 48);
    EXPECT_EQ(converter.Height(), 24);
    const Rgb greyAgain = PixelOf(converter, 12, 12);
    EXPECT_NEAR(greyAgain.r, grey.r, 6);
    // And back to the 24-bit layout.
    converter.SetOutput(kPixelRgb24);
    ASSERT_TRUE(converter.Convert(frame));
    EXPECT_EQ(converter.Format(), kPixelRgb24);
    EXPECT_EQ(converter.Width(), 64);
    av_frame_free(&frame);
}

}  // namespace
}  // namespace zavo
