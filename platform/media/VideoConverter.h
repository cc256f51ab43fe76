// Turns decoded pictures of any pixel format into packed 24-bit R, G, B rows
// at their own size, or into 32-bit 0xFFRRGGBB words at a size of the
// caller's, applying the viewer's brightness, contrast and saturation in the
// same pass (colour correction costs nothing beyond the conversion). A 4:2:0
// picture is scaled in its own planes first and then converted at its new
// size: two passes the scaler runs with its wide instructions throughout,
// cheaper than one that scales into packed pixels.
#pragma once

#include <cstdint>

#include "MediaTypes.h"

extern "C" {
#include <libavutil/frame.h>
}

struct SwsContext;

namespace zavo {

class VideoConverter {
public:
    VideoConverter() = default;
    ~VideoConverter();
    VideoConverter(const VideoConverter&) = delete;
    VideoConverter& operator=(const VideoConverter&) = delete;

    // Each −99 … 99, 0 leaves the picture as it is; out-of-range values are
    // clamped. Applies from the next Convert.
    void SetColor(int brightness, int contrast, int saturation);
    // The layout of the following conversions: kPixelRgb24 (the frame's own
    // size; the size given is ignored) or kPixelRgb32 at width x height (0 or
    // less: the frame's size).
    void SetOutput(std::uint32_t format, int width = 0, int height = 0);
    // Memory of the caller's for one 32-bit picture of width x height, asked
    // just before converting into it; false, or rows shorter than width x 4
    // bytes rounded up to 64 (the scaler's wide stores may write to the end
    // of a row padded so), keeps the converter's own buffer.
    using Target = bool (*)(void* ctx, int width, int height, std::uint8_t** data,
                            int* stride);
    // Converts into the internal buffer, or into the memory `target` gives
    // (32-bit layout only); false when the frame cannot be converted
    // (unknown format, no memory). Data() is where the picture went, good
    // until the next Convert (the caller's memory: as long as the caller
    // keeps it).
    bool Convert(const AVFrame* frame, Target target = nullptr, void* targetCtx = nullptr);

    const std::uint8_t* Data() const { return out_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int Stride() const { return outStride_; }
    std::uint32_t Format() const { return format_; }
    bool HasPicture() const { return out_ != nullptr && width_ > 0; }

private:
    bool Prepare(const AVFrame* frame);
    void FreeIntermediate();

    SwsContext* sws_ = nullptr;
    // Two passes: scaleSws_ scales into mid_ (the source's layout at the
    // output size), sws_ converts from there.
    SwsContext* scaleSws_ = nullptr;
    std::uint8_t* mid_[4] = {nullptr, nullptr, nullptr, nullptr};
    int midStride_[4] = {0, 0, 0, 0};
    std::uint32_t wantFormat_ = kPixelRgb24, format_ = kPixelRgb24;  // asked for / of the buffer
    int wantWidth_ = 0, wantHeight_ = 0;
    int srcWidth_ = 0, srcHeight_ = 0, srcFormat_ = -1, srcSpace_ = -1, srcRange_ = -1;
    int brightness_ = 0, contrast_ = 0, saturation_ = 0;
    bool colorDirty_ = true;
    std::uint8_t* buffer_ = nullptr;  // av_malloc'd, stride_ * height_ bytes
    int width_ = 0, height_ = 0, stride_ = 0;
    const std::uint8_t* out_ = nullptr;  // the last picture: buffer_ or the caller's
    int outStride_ = 0;
};

}  // namespace zavo
