// The raster widget a CRender draws into: a child that fills its host and
// paints the latest scaled picture on black. It is an ordinary (non-native)
// widget kept at the bottom of its siblings, and its host (the video area)
// at the bottom of the host's siblings, whatever their creation order and
// later raises, so every overlay paints above the picture.
#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace zavo {

// What the renderer (any thread) and the surface (UI thread) share.
struct RenderFrame {
    std::mutex mutex;   // guards everything below
    QImage source;      // the last picture as delivered (RGB888 or RGB32), null when cleared
    QImage scaled;      // source scaled into `target` (RGB32), for a 1:1 paint
    QRect target;       // where `scaled` goes in the surface
    QSize surfaceSize;  // the surface's size, written on the UI thread
    double ratio = 0;   // 0 source ratio, > 0 imposed, < 0 fill

    // UI thread only: the surface, and whether its renderer is gone.
    QPointer<class VideoSurface> surface;
    bool rendererGone = false;
    // Any thread.
    std::atomic<bool> hostGone{false};        // the surface (or its host) was destroyed
    std::atomic<bool> repaintPending{false};  // a repaint is posted and not yet run
};

// The picture rectangle inside `area` for a picture of `picture` size and a
// ratio as CRender::SetRat takes it; centred, empty when nothing fits.
QRect PictureRect(const QSize& area, const QSize& picture, double ratio);

class VideoSurface : public QWidget {
    Q_OBJECT
public:
    VideoSurface(QWidget* host, std::shared_ptr<RenderFrame> frame);
    ~VideoSurface() override;

    // Paints that showed a picture (not only black); UI thread.
    std::uint64_t PicturesPainted() const { return picturesPainted_; }

public slots:
    void Refresh();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void KeepAtBottom();

    std::shared_ptr<RenderFrame> frame_;
    std::uint64_t picturesPainted_ = 0;
};

}  // namespace zavo
