// The picture renderer: draws pictures scaled into a raster child widget of
// its host, keeps the last one for repaints, clears to black and applies the
// aspect ratio. Render may be called from any thread. Pictures come as packed
// 24-bit R, G, B (scaled here), or in the engine's 32-bit layout already at
// the size TargetSize gave (painted as they are, no conversion, no scaling).
#pragma once

#include <cstdint>
#include <memory>

#include <QImage>

#include "MediaTypes.h"
#include "WindowNotifier.h"

class QWidget;

namespace zavo {
struct RenderFrame;
class VideoSurface;
}  // namespace zavo

struct SwsContext;

class CRender {
public:
    // Makes its surface a child of `host`, filling it; from any thread (off
    // the UI thread the surface appears once the UI thread gets to it).
    explicit CRender(QWidget* host);
    // The same for the window behind a handle, looked up on the UI thread
    // (so a worker passes only the number). Without the window layer in the
    // build, or when the handle names no window, Render returns 0.
    explicit CRender(zavo::WindowHandle window);
    // From any thread; the surface goes with the next UI turn.
    ~CRender();
    CRender(const CRender&) = delete;
    CRender& operator=(const CRender&) = delete;

    // Draws one picture in `format` (zavo::kPixelRgb24 or zavo::kPixelRgb32);
    // 0 when it cannot (no data, bad size, stride or format, host gone, no
    // memory), after which the caller replaces the renderer.
    int Render(const std::uint8_t* data, int width, int height, int stride,
               std::uint32_t format = zavo::kPixelRgb24);
    // Repaints the last picture; 0 when there is none or the host is gone.
    int Render();
    // Forgets the last picture and paints black.
    int ClearBk();
    // 0 source ratio, a ratio such as 4/3 or 16/9 imposed, −1 fill the surface.
    int SetRat(double ratio);

    // The size a picture of width x height is shown at in the surface now
    // (its rectangle under the current ratio): what a kPixelRgb32 picture
    // should be scaled to. false while the surface has no size. Any thread.
    bool TargetSize(int width, int height, int* outWidth, int* outHeight) const;

    // Lends the memory of one 32-bit picture of width x height (rows of
    // `stride` bytes) for the borrower to convert the next picture into;
    // a Render of exactly that memory then shows it without a copy. The
    // loan is the borrower's alone until that Render, or until its next
    // LendPicture (one borrower at a time): nothing else the renderer does
    // (other pictures, ClearBk, SetRat, resizes) touches or frees it. The
    // borrower writes it without the caller's lock, and the renderer must
    // not be destroyed while it writes. false for a bad size, no memory or
    // a host that is gone.
    bool LendPicture(int width, int height, std::uint8_t** data, int* stride);

    // The widget drawn into; UI thread only, null until it exists.
    QWidget* Surface() const;

private:
    // Posts a repaint to the UI thread, at most one at a time.
    void RequestRepaint();

    std::shared_ptr<zavo::RenderFrame> frame_;
    // 24-bit pictures: the source copy and its scaling.
    int RenderRgb24(const std::uint8_t* data, int width, int height, int stride);
    // 32-bit pictures: copied as they are, or taken as they are when in the
    // lent image.
    int RenderRgb32(const std::uint8_t* data, int width, int height, int stride);
    // Publishes a 32-bit picture in `image`; the one it replaces becomes spare_.
    void Show(QImage image);

    // State of the thread that calls Render (one at a time, under the
    // caller's render lock): the scaler, and the image of the picture before
    // the last one, reused for the next when the surface has let go of it.
    SwsContext* sws_ = nullptr;
    QImage spare_;
    // The image on loan (LendPicture), held here only: no other path reads,
    // replaces or frees it while it is out; its Render moves it into the
    // surface's hands.
    QImage lent_;
};
