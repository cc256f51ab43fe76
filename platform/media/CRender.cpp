#include "CRender.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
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

int CRender::RenderRgb32(const std::uint8_t* data, int width, int height, int stride) {
    if (stride < width * 4)
        return 0;
    QSize area;
    double ratio = 0;
    {
        std::lock_guard<std::mutex> lock(frame_->mutex);
        area = frame_->surfaceSize;
        ratio = frame_->ratio;
    }
    QImage image = std::move(spare_);
    if (image.size() != QSize(width, height) || image.format() != QImage::Format_RGB32 ||
        !image.isDetached()) {
        image = QImage(width, height, QImage::Format_RGB32);
        if (image.isNull())
            return 0;
    }
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        std::memcpy(image.scanLine(y), data + static_cast<std::ptrdiff_t>(y) * stride, rowBytes);
    }
    // Made at the size TargetSize gave, the picture's rectangle is its own
    // size and it is painted as it is; otherwise (the surface was resized
    // since, or nobody asked) the surface scales it until the next one comes.
    const QRect target = zavo::PictureRect(area, image.size(), ratio);
    const bool asItIs = target.size() == image.size();
    QImage previous;
    {
        std::lock_guard<std::mutex> lock(frame_->mutex);
        previous = std::move(frame_->source);
        frame_->source = image;
        frame_->scaled = asItIs ? std::move(image) : QImage();
        frame_->target = target;
    }
    // The surface paints under the lock only: the previous picture (held as
    // source and scaled, both replaced) is ours alone now.
    spare_ = std::move(previous);
    RequestRepaint();
    return 1;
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
