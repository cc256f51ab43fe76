#include "VideoSurface.h"

#include <QEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QResizeEvent>
#include <cmath>
#include <cstring>

namespace zavo {

QRect PictureRect(const QSize& area, const QSize& picture, double ratio) {
    if (area.isEmpty())
        return QRect();
    if (ratio < 0)
        return QRect(QPoint(0, 0), area);
    double r = ratio;
    if (r == 0) {
        if (picture.isEmpty())
            return QRect();
        r = static_cast<double>(picture.width()) / picture.height();
    }
    int w = area.width();
    int h = static_cast<int>(std::lround(w / r));
    if (h > area.height()) {
        h = area.height();
        w = static_cast<int>(std::lround(h * r));
    }
    if (w <= 0 || h <= 0)
        return QRect();
    return QRect((area.width() - w) / 2, (area.height() - h) / 2, w, h);
}

namespace {

// Paints the 32-bit `image` 1:1 at `at` (widget coordinates) by copying its
// rows straight into the window's raster image, inside the paint's clip.
// The raster engine hands large images to a pool of threads, whose wake-ups
// cost more than the copy itself. false (nothing done) where the target is
// not a plain 32-bit image under a whole-pixel translation.
bool CopyIntoRasterDevice(QPainter& p, const QImage& image, const QPoint& at) {
    QPaintEngine* engine = p.paintEngine();
    if (engine == nullptr || engine->type() != QPaintEngine::Raster ||
        image.format() != QImage::Format_RGB32 || p.opacity() < 1.0)
        return false;
    QPaintDevice* device = engine->paintDevice();
    if (device == nullptr || device->devType() != QInternal::Image)
        return false;
    auto* target = static_cast<QImage*>(device);
    if ((target->format() != QImage::Format_RGB32 &&
         target->format() != QImage::Format_ARGB32_Premultiplied) ||
        target->devicePixelRatio() != 1.0 || image.devicePixelRatio() != 1.0)
        return false;
    const QTransform t = p.deviceTransform();
    if (t.type() > QTransform::TxTranslate)
        return false;
    const QPoint offset(static_cast<int>(std::lround(t.dx())), static_cast<int>(std::lround(t.dy())));
    if (t.dx() != offset.x() || t.dy() != offset.y())
        return false;
    const QPoint origin = at + offset;  // the image's corner in the device
    QRegion region = QRegion(QRect(origin, image.size())) & QRegion(target->rect());
    const QRegion system = engine->systemClip();
    if (!system.isEmpty())
        region &= system;
    if (p.hasClipping())
        region &= p.clipRegion().translated(offset);
    for (const QRect& r : region) {
        const size_t bytes = static_cast<size_t>(r.width()) * 4;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const uchar* from = image.constScanLine(y - origin.y()) + (r.left() - origin.x()) * 4;
            std::memcpy(target->scanLine(y) + r.left() * 4, from, bytes);
        }
    }
    return true;
}

}  // namespace

VideoSurface::VideoSurface(QWidget* host, std::shared_ptr<RenderFrame> frame)
    : QWidget(host), frame_(std::move(frame)) {
    // Everything is painted here, black included: no background erase.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);  // clicks belong to the host
    setFocusPolicy(Qt::NoFocus);
    if (host != nullptr) {
        setGeometry(host->rect());
        host->installEventFilter(this);
    }
    KeepAtBottom();
    show();
}

namespace {

// Moves `w` under its siblings unless it is there already (lowering sends a
// z-order event, which must not loop).
void LowerAmongSiblings(QWidget* w) {
    QWidget* parent = w->parentWidget();
    if (parent == nullptr || w->isWindow())
        return;
    for (QObject* child : parent->children()) {
        auto* sibling = qobject_cast<QWidget*>(child);
        if (sibling == nullptr || sibling->isWindow())
            continue;
        if (sibling != w)
            w->lower();
        return;  // the first widget child is the bottom one
    }
}

}  // namespace

void VideoSurface::KeepAtBottom() {
    LowerAmongSiblings(this);
    if (QWidget* host = parentWidget())
        LowerAmongSiblings(host);
}

VideoSurface::~VideoSurface() {
    frame_->hostGone = true;
}

void VideoSurface::Refresh() {
    update();
}

bool VideoSurface::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
    }
    if (watched == parentWidget() && event->type() == QEvent::ZOrderChange)
        KeepAtBottom();
    return QWidget::eventFilter(watched, event);
}

bool VideoSurface::event(QEvent* event) {
    if (event->type() == QEvent::ZOrderChange)
        KeepAtBottom();
    return QWidget::event(event);
}

void VideoSurface::resizeEvent(QResizeEvent* event) {
    std::lock_guard<std::mutex> lock(frame_->mutex);
    frame_->surfaceSize = event->size();
}

void VideoSurface::paintEvent(QPaintEvent*) {
    QPainter p(this);
    std::lock_guard<std::mutex> lock(frame_->mutex);
    frame_->surfaceSize = size();
    const QRect want = frame_->source.isNull()
                           ? QRect()
                           : PictureRect(size(), frame_->source.size(), frame_->ratio);
    if (want.isEmpty()) {
        p.fillRect(rect(), Qt::black);
        return;
    }
    // Black only where the picture does not cover: each pixel is written once.
    for (const QRect& bar : QRegion(rect()).subtracted(QRegion(want))) p.fillRect(bar, Qt::black);
    ++picturesPainted_;
    if (!frame_->scaled.isNull() && frame_->target == want &&
        frame_->scaled.size() == want.size()) {
        if (!CopyIntoRasterDevice(p, frame_->scaled, want.topLeft()))
            p.drawImage(want.topLeft(), frame_->scaled);
        return;
    }
    // Resized or a new ratio since the last picture: scale here this once.
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(want, frame_->source);
}

}  // namespace zavo
