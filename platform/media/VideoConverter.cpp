#include "VideoConverter.h"

#include <algorithm>

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

namespace zavo {

namespace {

// The longest side a picture is scaled to (beyond any screen of today).
constexpr int kMaxOutputSide = 8192;

int Clamp99(int v) {
    return std::clamp(v, -99, 99);
}

// −99 … 99 onto the converter's 16.16 fixed-point corrections: brightness
// −0.99 … +0.99 of full scale, contrast and saturation 0.01 … 1.99 times.
int BrightnessFixed(int v) {
    return (v * (1 << 16) + (v >= 0 ? 50 : -50)) / 100;
}
int GainFixed(int v) {
    return ((v + 100) * (1 << 16) + 50) / 100;
}

// 4:2:0 planar pictures, scaled in their own layout before converting.
bool ScalesInPlanes(int format) {
    return format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P;
}

}  // namespace

VideoConverter::~VideoConverter() {
    sws_freeContext(sws_);
    FreeIntermediate();
    av_free(buffer_);
}

void VideoConverter::FreeIntermediate() {
    sws_freeContext(scaleSws_);
    scaleSws_ = nullptr;
    av_freep(&mid_[0]);  // one allocation holds every plane
    for (int i = 0; i < 4; ++i) {
        mid_[i] = nullptr;
        midStride_[i] = 0;
    }
}

void VideoConverter::SetColor(int brightness, int contrast, int saturation) {
    brightness_ = Clamp99(brightness);
    contrast_ = Clamp99(contrast);
    saturation_ = Clamp99(saturation);
    colorDirty_ = true;
}

void VideoConverter::SetOutput(std::uint32_t format, int width, int height) {
    wantFormat_ = format == kPixelRgb32 ? kPixelRgb32 : kPixelRgb24;
    wantWidth_ = width;
    wantHeight_ = height;
}

bool VideoConverter::Prepare(const AVFrame* f) {
    const int space = f->colorspace;
    const int range = f->color_range == AVCOL_RANGE_JPEG ? 1 : 0;
    const bool rgb32 = wantFormat_ == kPixelRgb32;
    // Bounded so that a bad answer cannot ask for an absurd buffer.
    const int outW = rgb32 && wantWidth_ > 0 ? std::min(wantWidth_, kMaxOutputSide) : f->width;
    const int outH = rgb32 && wantHeight_ > 0 ? std::min(wantHeight_, kMaxOutputSide) : f->height;
    const bool same = sws_ != nullptr && f->width == srcWidth_ && f->height == srcHeight_ &&
                      f->format == srcFormat_ && space == srcSpace_ && range == srcRange_ &&
                      outW == width_ && outH == height_ && wantFormat_ == format_;
    if (!same) {
        sws_freeContext(sws_);
        sws_ = nullptr;
        FreeIntermediate();
        srcFormat_ = -1;  // nothing valid until every step below is made
        const auto src = static_cast<AVPixelFormat>(f->format);
        // AV_PIX_FMT_RGB32 is the native-endian 0xAARRGGBB word; from a
        // source without alpha the converter writes 255 there.
        const AVPixelFormat dst = rgb32 ? AV_PIX_FMT_RGB32 : AV_PIX_FMT_RGB24;
        const bool twoPasses = (outW != f->width || outH != f->height) && ScalesInPlanes(f->format);
        if (twoPasses) {
            scaleSws_ = sws_getContext(f->width, f->height, src, outW, outH, src, SWS_BILINEAR,
                                       nullptr, nullptr, nullptr);
            if (scaleSws_ == nullptr || av_image_alloc(mid_, midStride_, outW, outH, src, 64) < 0) {
                FreeIntermediate();
                return false;
            }
            sws_ = sws_getContext(outW, outH, src, outW, outH, dst, SWS_BILINEAR, nullptr,
                                  nullptr, nullptr);
        } else {
            sws_ = sws_getContext(f->width, f->height, src, outW, outH, dst, SWS_BILINEAR,
                                  nullptr, nullptr, nullptr);
        }
        if (sws_ == nullptr) {
            FreeIntermediate();
            return false;
        }
        srcWidth_ = f->width;
        srcHeight_ = f->height;
        srcFormat_ = f->format;
        srcSpace_ = space;
        srcRange_ = range;
        colorDirty_ = true;
    }
    if (width_ != outW || height_ != outH || format_ != wantFormat_ || buffer_ == nullptr) {
        av_freep(&buffer_);
        out_ = nullptr;
        width_ = height_ = 0;
        // Rows padded to 64 bytes so the converter can use its wide stores.
        stride_ = FFALIGN(outW * (rgb32 ? 4 : 3), 64);
        buffer_ = static_cast<std::uint8_t*>(av_malloc(static_cast<size_t>(stride_) * outH));
        if (buffer_ == nullptr)
            return false;
        width_ = outW;
        height_ = outH;
        format_ = wantFormat_;
    }
    if (colorDirty_) {
        // SD pictures default to BT.601, HD ones to BT.709 when untagged
        // (by the stream's height, whatever the size it is shown at).
        int cs = space;
        if (cs == AVCOL_SPC_UNSPECIFIED || cs == AVCOL_SPC_RGB) {
            cs = f->height >= 720 ? SWS_CS_ITU709 : SWS_CS_ITU601;
        }
        const int* coeffs = sws_getCoefficients(cs);
        sws_setColorspaceDetails(sws_, coeffs, range, sws_getCoefficients(SWS_CS_DEFAULT), 1,
                                 BrightnessFixed(brightness_), GainFixed(contrast_),
                                 GainFixed(saturation_));
        colorDirty_ = false;
    }
    return true;
}

bool VideoConverter::Convert(const AVFrame* f, Target target, void* targetCtx) {
    if (f == nullptr || f->width <= 0 || f->height <= 0 || f->format < 0)
        return false;
    if (!Prepare(f))
        return false;
    std::uint8_t* dst[4] = {buffer_, nullptr, nullptr, nullptr};
    int dstStride[4] = {stride_, 0, 0, 0};
    std::uint8_t* theirs = nullptr;
    int theirStride = 0;
    if (target != nullptr && format_ == kPixelRgb32 &&
        target(targetCtx, width_, height_, &theirs, &theirStride) && theirs != nullptr &&
        theirStride >= stride_) {
        // As long as our own rows (padded to 64 bytes): the scaler's wide
        // stores may reach the end of a padded row.
        dst[0] = theirs;
        dstStride[0] = theirStride;
    }
    out_ = nullptr;
    if (scaleSws_ != nullptr) {
        if (sws_scale(scaleSws_, f->data, f->linesize, 0, f->height, mid_, midStride_) != height_)
            return false;
        if (sws_scale(sws_, mid_, midStride_, 0, height_, dst, dstStride) != height_)
            return false;
    } else if (sws_scale(sws_, f->data, f->linesize, 0, f->height, dst, dstStride) != height_) {
        return false;
    }
    out_ = dst[0];
    outStride_ = dstStride[0];
    return true;
}

}  // namespace zavo
