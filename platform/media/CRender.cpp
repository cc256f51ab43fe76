#include "CRender.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <cstdlib>
#include <cstring>

#include "VideoSurface.h"

#ifdef ZAVO_RENDER_WITH_WINDOWS
#include "MessageRouter.h"
#include "Window.h"
#endif

extern "C" {
#include <libswscale/swscale.h>
}

namespace {

// Runs f on the UI thread (the application object's), now when already there.
template <class F>
void OnUi(F f) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr)
        return;
    if (QThread::currentThread() == app->thread()) {
        f();
    } else {
        QMetaObject::invokeMethod(app, std::move(f), Qt::QueuedConnection);
    }
}

}  // namespace

CRender::CRender(QWidget* host) : frame_(std::make_shared<zavo::RenderFrame>()) {
    if (host == nullptr) {
        frame_->hostGone = true;
        return;
    }
    QPointer<QWidget> guard(host);
    OnUi([guard, frame = frame_] {
        if (frame->rendererGone)
            return;
        if (!guard) {
            frame->hostGone = true;
            return;
        }
        frame->surface = new zavo::VideoSurface(guard, frame);
    });
}

CRender::CRender(zavo::WindowHandle window) : frame_(std::make_shared<zavo::RenderFrame>()) {
#ifdef ZAVO_RENDER_WITH_WINDOWS
    OnUi([window, frame = frame_] {
        if (frame->rendererGone)
            return;
        QWidget* host = zavo::WindowFromHandle(window);
        if (host == nullptr) {
            frame->hostGone = true;
            return;
        }
        frame->surface = new zavo::VideoSurface(host, frame);
    });
#else
    (void)window;
    frame_->hostGone = true;
#endif
}

CRender::~CRender() {
    OnUi([frame = frame_] {
        frame->rendererGone = true;
        if (frame->surface)
            frame->surface->deleteLater();
    });
    sws_freeContext(sws_);
}

QWidget* CRender::Surface() const {
    return frame_->surface.data();
}

void CRender::RequestRepaint() {
    if (frame_->repaintPending.exchange(true))
        return;
    OnUi([frame = frame_] {
        frame->repaintPending = false;
        if (frame->surface)
            frame->surface->update();
    });
}

int CRender::Render(const std::uint8_t* data, int width, int height, int stride,
                    std::uint32_t format) {
    if (data == nullptr || width <= 0 || height <= 0 || frame_->hostGone)
        return 0;
    if (format == zavo::kPixelRgb32)
        return RenderRgb32(data, width, height, stride);
    if (format == zavo::kPixelRgb24)
        return RenderRgb24(data, width, height, stride);
    return 0;
}

bool CRender::TargetSize(int width, int height, int* outWidth, int* outHeight) const {
    QSize area;
    double ratio = 0;
    {
        std::lock_guard<std::mutex> lock(frame_->mutex);
        area = frame_->surfaceSize;
        ratio = frame_->ratio;
    }
    const QRect target = zavo::PictureRect(area, QSize(width, height), ratio);
    if (target.isEmpty() || outWidth == nullptr || outHeight == nullptr)
        return false;
    *outWidth = target.width();
    *outHeight = target.height();
    return true;
}

namespace {

// Rows of the renderer's 32-bit images, padded to 64 bytes: the converter's
// wide stores may run to the end of a padded row, never beyond it.
int PaddedStride(int width) {
    return (width * 4 + 63) & ~63;
}

void FreePixels(void* pixels) {
    std::free(pixels);
}

// A 32-bit image of `size` with padded rows (null without memory).
QImage NewPicture(const QSize& size) {
    const int stride = PaddedStride(size.width());
    const std::size_t bytes = static_cast<std::size_t>(stride) * size.height();
    void* pixels = std::aligned_alloc(64, bytes);
    if (pixels == nullptr)
        return QImage();
    QImage image(static_cast<uchar*>(pixels), size.width(), size.height(), stride,
                 QImage::Format_RGB32, &FreePixels, pixels);
    if (image.isNull())
        std::free(pixels);
    return image;
}

// `image` as a reusable 32-bit picture of `size`: kept when it is one and
// nobody else holds it, else a new one (null without memory).
void MakeReusable(QImage& image, const QSize& size) {
    if (image.size() != size || image.format() != QImage::Format_RGB32 || !image.isDetached() ||
        image.bytesPerLine() != PaddedStride(size.width()))
        image = NewPicture(size);
}

}  // namespace

bool CRender::LendPicture(int width, int height, std::uint8_t** data, int* stride) {
    if (width <= 0 || height <= 0 || data == nullptr || stride == nullptr || frame_->hostGone)
        return false;
    // A new loan ends the borrower's last one (one borrower at a time), so
    // the lent image may be handed out again; else the spare one is taken.
    if (lent_.isNull() || lent_.size() != QSize(width, height))
        lent_ = std::move(spare_);
    MakeReusable(lent_, QSize(width, height));
    if (lent_.isNull())
        return false;
    *data = lent_.bits();  // held by lent_ alone: no copy is made here
    *stride = static_cast<int>(lent_.bytesPerLine());
    return true;
}

int CRender::RenderRgb32(const std::uint8_t* data, int width, int height, int stride) {
    if (stride < width * 4)
        return 0;
    if (!lent_.isNull() && data == lent_.constBits() && lent_.size() == QSize(width, height) &&
        lent_.bytesPerLine() == stride) {
        // Converted into the loan: the picture is in place, and the loan is over.
        Show(std::move(lent_));
        lent_ = QImage();
        return 1;
    }
    QImage image = std::move(spare_);
    MakeReusable(image, QSize(width, height));
    if (image.isNull())
        return 0;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        std::memcpy(image.scanLine(y), data + static_cast<std::ptrdiff_t>(y) * stride, rowBytes);
    }
    Show(std::move(image));
    return 1;
}

void CRender::Show(QImage image) {
    QImage previous;
    {
        std::lock_guard<std::mutex> lock(frame_->mutex);
        // Made at the size TargetSize gave, the picture's rectangle is its
        // own size and it is painted as it is; otherwise (the surface was
        // resized since, or nobody asked) the surface scales it until the
        // next one comes.
        const QRect target = zavo::PictureRect(frame_->surfaceSize, image.size(), frame_->ratio);
        const bool asItIs = target.size() == image.size();
        previous = std::move(frame_->source);
        frame_->source = image;
        frame_->scaled = asItIs ? std::move(image) : QImage();
        frame_->target = target;
    }
    // The surface paints under the lock only: the previous picture (held as
    // source and scaled, both replaced) is ours alone now.
    spare_ = std::move(previous);
    RequestRepaint();
}

int CRender::RenderRgb24(const std::uint8_t* data, int width, int height, int stride) {
    if (stride < width * 3)
        return 0;
    QSize area;
    double ratio = 0;
    {
        std::lock_guard<std::mutex> lock(frame_->mutex);
        area = frame_->surfaceSize;
        ratio = frame_->ratio;
    }
    QImage source(width, height, QImage::Format_RGB888);
    if (source.isNull())
        return 0;
    for (int y = 0; y < height; ++y) {
        std::memcpy(source.scanLine(y), data + static_cast<std::ptrdiff_t>(y) * stride,
                    static_cast<size_t>(width) * 3);
    }
    // Scale here, on the caller's thread, so that painting is a plain copy.
    const QRect target = zavo::PictureRect(area, QSize(width, height), ratio);
    QImage scaled;
    if (!target.isEmpty()) {
        scaled = QImage(target.size(), QImage::Format_RGB32);
        if (scaled.isNull())
            return 0;
        sws_ = sws_getCachedContext(sws_, width, height, AV_PIX_FMT_RGB24, target.width(),
                                    target.height(), AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr,
                                    nullptr, nullptr);
        if (sws_ == nullptr)
            return 0;
        const std::uint8_t* src[1] = {data};
        const int srcStride[1] = {stride};
        std::uint8_t* dst[1] = {scaled.bits()};
        const int dstStride[1] = {static_cast<int>(scaled.bytesPerLine())};
        sws_scale(sws_, src, srcStride, 0, height, dst, dstStride);
    }
    {
        std::lock_guard<std::mutex> lock(frame_->mutex);
        frame_->source = std::move(source);
        frame_->scaled = std::move(scaled);
        frame_->target = target;
    }
    RequestRepaint();
    return 1;
}

int CRender::Render() {
    if (frame_->hostGone)
        return 0;
    {
        std::lock_guard<std::mutex> lock(frame_->mutex);
        if (frame_->source.isNull())
            return 0;
    }
    RequestRepaint();
    return 1;
}

int CRender::ClearBk() {
    if (frame_->hostGone)
        return 0;
    {
        std::lock_guard<std::mutex> lock(frame_->mutex);
        frame_->source = QImage();
        frame_->scaled = QImage();
    }
    RequestRepaint();
    return 1;
}

int CRender::SetRat(double ratio) {
    {
        std::lock_guard<std::mutex> lock(frame_->mutex);
        frame_->ratio = ratio;
        frame_->scaled = QImage();  // rescaled by the next paint or picture
    }
    RequestRepaint();
    return frame_->hostGone ? 0 : 1;
}
