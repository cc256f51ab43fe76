// Turns decoded pictures of any pixel format into packed 24-bit R, G, B rows,
// applying the viewer's brightness, contrast and saturation in the same pass
// (the colour correction costs nothing beyond the conversion).
#pragma once

#include <cstdint>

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
    // Converts into the internal buffer; false when the frame cannot be
    // converted (unknown format, no memory).
    bool Convert(const AVFrame* frame);

    const std::uint8_t* Data() const { return buffer_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int Stride() const { return stride_; }
    bool HasPicture() const { return buffer_ != nullptr && width_ > 0; }

private:
    bool Prepare(const AVFrame* frame);

    SwsContext* sws_ = nullptr;
    int srcWidth_ = 0, srcHeight_ = 0, srcFormat_ = -1, srcSpace_ = -1, srcRange_ = -1;
    int brightness_ = 0, contrast_ = 0, saturation_ = 0;
    bool colorDirty_ = true;
    std::uint8_t* buffer_ = nullptr;  // av_malloc'd, stride_ * height_ bytes
    int width_ = 0, height_ = 0, stride_ = 0;
};

}  // namespace zavo
