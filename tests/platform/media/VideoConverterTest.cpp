// The picture converter's two layouts: packed R, G, B at the frame's size,
// and 32-bit 0xFFRRGGBB words scaled in the same pass to the size asked for,
// with the colour correction applied in both.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "VideoConverter.h"

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

namespace zavo {
namespace {

// A 4:2:0 picture, untagged and small (so BT.601, limited range): the left
// half red, the right half blue. With `full`, the same in full range (tagged
// as such).
AVFrame* RedBlueFrame(int w, int h, bool full = false) {
    AVFrame* f = av_frame_alloc();
    f->width = w;
    f->height = h;
    f->format = AV_PIX_FMT_YUV420P;
    f->color_range = full ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
    if (av_frame_get_buffer(f, 0) < 0) {
        av_frame_free(&f);
        return nullptr;
    }
    // BT.601 limited range: red is Y 81, U 90, V 240; blue is Y 41, U 240, V 110.
    // Full range: red is Y 76, U 85, V 255; blue is Y 29, U 255, V 107.
    const int redY = full ? 76 : 81, redU = full ? 85 : 90, redV = full ? 255 : 240;
    const int blueY = full ? 29 : 41, blueU = full ? 255 : 240, blueV = full ? 107 : 110;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            f->data[0][y * f->linesize[0] + x] = static_cast<std::uint8_t>(x < w / 2 ? redY : blueY);
    for (int y = 0; y < h / 2; ++y) {
        for (int x = 0; x < w / 2; ++x) {
            const bool left = x < w / 4;
            f->data[1][y * f->linesize[1] + x] = static_cast<std::uint8_t>(left ? redU : blueU);
            f->data[2][y * f->linesize[2] + x] = static_cast<std::uint8_t>(left ? redV : blueV);
        }
    }
    return f;
}

// A 4:2:0 picture whose every sample differs: brightness rising to the
// right, the two colour planes rising downwards and along the diagonal.
AVFrame* GradientFrame(int w, int h, AVPixelFormat format) {
    AVFrame* f = av_frame_alloc();
    f->width = w;
    f->height = h;
    f->format = format;
    f->color_range = format == AV_PIX_FMT_YUVJ420P ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
    if (av_frame_get_buffer(f, 0) < 0) {
        av_frame_free(&f);
        return nullptr;
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            f->data[0][y * f->linesize[0] + x] = static_cast<std::uint8_t>(20 + x * 200 / w);
    for (int y = 0; y < h / 2; ++y) {
        for (int x = 0; x < w / 2; ++x) {
            f->data[1][y * f->linesize[1] + x] = static_cast<std::uint8_t>(40 + y * 360 / h);
            f->data[2][y * f->linesize[2] + x] =
                static_cast<std::uint8_t>(40 + (x + y) * 180 / ((w + h) / 2));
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
    bool fullRange = false;
};

class ConverterLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ConverterLayout, DeliversTheLayoutAndSizeWithTheColoursInPlace) {
    const LayoutCase& c = GetParam();
    AVFrame* frame = RedBlueFrame(64, 32, c.fullRange);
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
        LayoutCase{"rgb32_absurd_size_is_bounded", kPixelRgb32, 100000, 2, 8192, 2, 4},
        LayoutCase{"rgb32_full_range_scaled", kPixelRgb32, 40, 20, 40, 20, 4, true},
        LayoutCase{"rgb32_full_range_unscaled", kPixelRgb32, 0, 0, 64, 32, 4, true}),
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

// Memory a caller lends for one picture: rows of `stride` bytes, counted.
struct Lender {
    std::vector<std::uint8_t> memory;
    int stride = 0;
    bool give = true;
    int asks = 0, askedW = 0, askedH = 0;

    static bool Lend(void* ctx, int w, int h, std::uint8_t** data, int* stride) {
        auto* self = static_cast<Lender*>(ctx);
        ++self->asks;
        self->askedW = w;
        self->askedH = h;
        self->memory.assign(static_cast<std::size_t>(std::max(self->stride, 4)) * h, 0);
        *data = self->memory.data();
        *stride = self->stride;
        return self->give;
    }
};

TEST(ConverterTest, ConvertsIntoTheCallersMemoryWhenItLendsEnough) {
    struct LendCase {
        const char* name;
        std::uint32_t format;
        int width;   // of the picture asked for
        int stride;  // lent for its rows
        bool give;
        bool intoLent;
    };
    const LendCase cases[] = {
        {"padded_rows", kPixelRgb32, 32, 32 * 4 + 20, true, true},
        {"exact_rows_a_multiple_of_64_bytes", kPixelRgb32, 32, 32 * 4, true, true},
        {"rows_too_short", kPixelRgb32, 32, 32 * 4 - 4, true, false},
        // The scaler's wide stores may run on to the 64-byte boundary.
        {"exact_rows_short_of_64_bytes", kPixelRgb32, 33, 33 * 4, true, false},
        {"rows_padded_to_64_bytes", kPixelRgb32, 33, 192, true, true},
        {"refused", kPixelRgb32, 32, 32 * 4, false, false},
        {"not_for_24_bit", kPixelRgb24, 32, 64 * 3, true, false},
    };
    for (const LendCase& c : cases) {
        SCOPED_TRACE(c.name);
        AVFrame* frame = RedBlueFrame(64, 32);
        ASSERT_NE(frame, nullptr);
        Lender lender;
        lender.stride = c.stride;
        lender.give = c.give;
        VideoConverter converter;
        converter.SetOutput(c.format, c.width, 16);
        ASSERT_TRUE(converter.Convert(frame, &Lender::Lend, &lender));
        const bool inLent = converter.Data() == lender.memory.data();
        EXPECT_EQ(inLent, c.intoLent);
        if (c.format == kPixelRgb32) {
            EXPECT_EQ(lender.asks, 1);
            EXPECT_EQ(lender.askedW, c.width);
            EXPECT_EQ(lender.askedH, 16);
        } else {
            EXPECT_EQ(lender.asks, 0);
        }
        EXPECT_EQ(converter.Stride(), inLent ? c.stride : converter.Stride());
        // Wherever it went, the picture is whole: red left, blue right, both ends.
        const int w = converter.Width(), h = converter.Height();
        ExpectNear(PixelOf(converter, w / 4, h / 2), 255, 0, 0, "left");
        ExpectNear(PixelOf(converter, w * 3 / 4, h / 2), 0, 0, 255, "right");
        ExpectNear(PixelOf(converter, 0, 0), 255, 0, 0, "first pixel");
        ExpectNear(PixelOf(converter, w - 1, h - 1), 0, 0, 255, "last pixel");
        // The next conversion without a lender is in the converter's own buffer.
        ASSERT_TRUE(converter.Convert(frame));
        EXPECT_NE(converter.Data(), lender.memory.data());
        ExpectNear(PixelOf(converter, w - 1, h - 1), 0, 0, 255, "own buffer");
        av_frame_free(&frame);
    }
}

// Scaled 4:2:0 pictures go through the scaler twice (planes, then pixels):
// every pixel must match one pass that scales and converts at once, so no
// plane is shifted, cut or taken at the wrong size on the way.
TEST(ConverterTest, ScaledPlanarPicturesMatchOnePassEverywhere) {
    struct SizeCase {
        const char* name;
        AVPixelFormat format;
        int srcW, srcH, outW, outH;
    };
    const SizeCase cases[] = {
        {"down", AV_PIX_FMT_YUV420P, 96, 64, 40, 30},
        {"up", AV_PIX_FMT_YUV420P, 96, 64, 150, 90},
        {"odd_and_stretched", AV_PIX_FMT_YUV420P, 96, 64, 37, 71},
        {"full_range_down", AV_PIX_FMT_YUVJ420P, 96, 64, 48, 32},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        AVFrame* frame = GradientFrame(c.srcW, c.srcH, c.format);
        ASSERT_NE(frame, nullptr);
        VideoConverter converter;
        converter.SetOutput(kPixelRgb32, c.outW, c.outH);
        ASSERT_TRUE(converter.Convert(frame));
        ASSERT_EQ(converter.Width(), c.outW);
        ASSERT_EQ(converter.Height(), c.outH);
        // The reference: one pass, the same colour matrix (BT.601: small and untagged).
        SwsContext* one = sws_getContext(c.srcW, c.srcH, c.format, c.outW, c.outH,
                                         AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr);
        ASSERT_NE(one, nullptr);
        const int full = c.format == AV_PIX_FMT_YUVJ420P ? 1 : 0;
        const int* coeffs = sws_getCoefficients(SWS_CS_ITU601);
        sws_setColorspaceDetails(one, coeffs, full, sws_getCoefficients(SWS_CS_DEFAULT), 1, 0,
                                 1 << 16, 1 << 16);
        std::vector<std::uint8_t> ref(static_cast<std::size_t>(c.outW) * 4 * c.outH);
        std::uint8_t* dst[4] = {ref.data(), nullptr, nullptr, nullptr};
        int dstStride[4] = {c.outW * 4, 0, 0, 0};
        ASSERT_EQ(sws_scale(one, frame->data, frame->linesize, 0, c.srcH, dst, dstStride), c.outH);
        sws_freeContext(one);
        int worst = 0;
        for (int y = 0; y < c.outH; ++y) {
            for (int x = 0; x < c.outW; ++x) {
                const Rgb got = PixelOf(converter, x, y);
                const std::uint8_t* p = ref.data() + (static_cast<std::size_t>(y) * c.outW + x) * 4;
                std::uint32_t word = 0;
                std::memcpy(&word, p, 4);
                const int want[3] = {static_cast<int>((word >> 16) & 0xFF),
                                     static_cast<int>((word >> 8) & 0xFF),
                                     static_cast<int>(word & 0xFF)};
                worst = std::max({worst, std::abs(got.r - want[0]), std::abs(got.g - want[1]),
                                  std::abs(got.b - want[2])});
                ASSERT_EQ(got.a, 255) << x << "," << y;
            }
        }
        EXPECT_LE(worst, 12);
        av_frame_free(&frame);
    }
}

}  // namespace
}  // namespace zavo
