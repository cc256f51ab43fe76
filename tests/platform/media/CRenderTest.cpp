// The renderer on Qt's offscreen platform: pictures from a worker thread,
// aspect ratios, clearing, repaint of the last picture, overlays above the
// surface, failures, and a renderer made and dropped off the UI thread.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "CRender.h"
#include "VideoSurface.h"

#ifdef ZAVO_RENDER_WITH_WINDOWS
#include "Window.h"
#endif

namespace {

using zavo::PictureRect;

std::vector<std::uint8_t> Solid(int w, int h, int stride, std::uint8_t r, std::uint8_t g,
                                std::uint8_t b) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(stride) * h, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = px.data() + y * stride + x * 3;
            p[0] = r;
            p[1] = g;
            p[2] = b;
        }
    }
    return px;
}

void Pump(int ms = 50) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

QColor PixelAt(QWidget& w, int x, int y) {
    Pump();
    return w.grab().toImage().pixelColor(x, y);
}

bool Near(const QColor& c, int r, int g, int b, int tolerance = 12) {
    return std::abs(c.red() - r) <= tolerance && std::abs(c.green() - g) <= tolerance &&
           std::abs(c.blue() - b) <= tolerance;
}

class CRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        host_.resize(400, 200);
        host_.show();
        Pump();
    }
    QWidget host_;
};

TEST_F(CRenderTest, APictureFromAWorkerThreadFillsTheSurfaceAtItsRatio) {
    CRender render(&host_);
    Pump();
    // 16 x 12 is 4:3: in 400 x 200 it takes the middle 267 x 200.
    auto px = Solid(16, 12, 48, 200, 40, 30);
    int rc = -1;
    std::thread worker([&] { rc = render.Render(px.data(), 16, 12, 48); });
    worker.join();
    EXPECT_EQ(rc, 1);
    EXPECT_TRUE(Near(PixelAt(host_, 200, 100), 200, 40, 30));
    EXPECT_TRUE(Near(PixelAt(host_, 10, 100), 0, 0, 0));   // bar at the left
    EXPECT_TRUE(Near(PixelAt(host_, 390, 100), 0, 0, 0));  // and at the right
}

struct RatioCase {
    const char* name;
    double ratio;
    int x, y;      // a probe point in the 400 x 200 host
    bool picture;  // whether the point shows the picture or a black bar
};

class CRenderRatio : public CRenderTest, public ::testing::WithParamInterface<RatioCase> {};

TEST_P(CRenderRatio, SetRatChoosesThePictureRectangle) {
    const RatioCase& c = GetParam();
    CRender render(&host_);
    Pump();
    ASSERT_EQ(render.SetRat(c.ratio), 1);
    auto px = Solid(40, 10, 120, 20, 180, 60);  // a 4:1 picture
    ASSERT_EQ(render.Render(px.data(), 40, 10, 120), 1);
    const QColor at = PixelAt(host_, c.x, c.y);
    if (c.picture) {
        EXPECT_TRUE(Near(at, 20, 180, 60)) << at.name().toStdString();
    } else {
        EXPECT_TRUE(Near(at, 0, 0, 0)) << at.name().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ratios, CRenderRatio,
    ::testing::Values(RatioCase{"source_ratio_has_bars_above", 0, 200, 10, false},
                      RatioCase{"source_ratio_centre", 0, 200, 100, true},
                      RatioCase{"fill_reaches_the_corner", -1, 2, 2, true},
                      RatioCase{"four_by_three_has_bars_at_the_side", 4.0 / 3.0, 20, 100, false},
                      RatioCase{"sixteen_by_nine_reaches_the_top", 16.0 / 9.0, 200, 2, true},
                      RatioCase{"sixteen_by_nine_bars_at_the_side", 16.0 / 9.0, 10, 100, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CRenderTest, ClearBkPaintsBlackAndForgetsThePicture) {
    CRender render(&host_);
    Pump();
    EXPECT_EQ(render.Render(), 0);  // nothing to repaint yet
    auto px = Solid(8, 8, 24, 250, 250, 250);
    ASSERT_EQ(render.Render(px.data(), 8, 8, 24), 1);
    EXPECT_TRUE(Near(PixelAt(host_, 200, 100), 250, 250, 250));
    EXPECT_EQ(render.Render(), 1);
    EXPECT_TRUE(Near(PixelAt(host_, 200, 100), 250, 250, 250));
    ASSERT_EQ(render.ClearBk(), 1);
    EXPECT_TRUE(Near(PixelAt(host_, 200, 100), 0, 0, 0));
    EXPECT_EQ(render.Render(), 0);
}

TEST_F(CRenderTest, ResizingTheHostRescalesTheLastPicture) {
    CRender render(&host_);
    Pump();
    auto px = Solid(10, 10, 30, 90, 90, 200);
    ASSERT_EQ(render.Render(px.data(), 10, 10, 30), 1);
    Pump();
    host_.resize(200, 400);
    EXPECT_TRUE(Near(PixelAt(host_, 100, 200), 90, 90, 200));
    EXPECT_TRUE(Near(PixelAt(host_, 100, 20), 0, 0, 0));  // square picture, bars above
}

TEST_F(CRenderTest, RefusesPicturesItCannotDraw) {
    CRender render(&host_);
    auto px = Solid(8, 8, 24, 1, 2, 3);
    EXPECT_EQ(render.Render(nullptr, 8, 8, 24), 0);
    EXPECT_EQ(render.Render(px.data(), 0, 8, 24), 0);
    EXPECT_EQ(render.Render(px.data(), 8, -1, 24), 0);
    EXPECT_EQ(render.Render(px.data(), 8, 8, 23), 0);  // shorter rows than the width
    CRender nowhere(nullptr);
    EXPECT_EQ(nowhere.Render(px.data(), 8, 8, 24), 0);
    EXPECT_EQ(nowhere.ClearBk(), 0);
}

TEST_F(CRenderTest, FailsOnceItsHostIsGoneSoTheCallerReplacesIt) {
    auto* host = new QWidget;
    host->resize(100, 100);
    host->show();
    CRender render(host);
    Pump();
    auto px = Solid(8, 8, 24, 1, 2, 3);
    EXPECT_EQ(render.Render(px.data(), 8, 8, 24), 1);
    delete host;
    EXPECT_EQ(render.Render(px.data(), 8, 8, 24), 0);
    EXPECT_EQ(render.Render(), 0);
}

TEST_F(CRenderTest, OverlaysCreatedLaterPaintAboveThePicture) {
    CRender render(&host_);
    Pump();
    QWidget overlay(&host_);
    overlay.setGeometry(150, 50, 100, 100);
    overlay.setAutoFillBackground(true);
    QPalette pal = overlay.palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 0));
    overlay.setPalette(pal);
    overlay.show();
    auto px = Solid(8, 8, 24, 0, 0, 255);
    ASSERT_EQ(render.Render(px.data(), 8, 8, 24), 1);
    EXPECT_TRUE(Near(PixelAt(host_, 200, 100), 255, 255, 0));
    EXPECT_TRUE(Near(PixelAt(host_, 200, 10), 0, 0, 255));
    ASSERT_NE(render.Surface(), nullptr);
    EXPECT_FALSE(render.Surface()->testAttribute(Qt::WA_NativeWindow));
}

QWidget* YellowOverlay(QWidget* parent, QRect where) {
    auto* overlay = new QWidget(parent);
    overlay->setGeometry(where);
    overlay->setAutoFillBackground(true);
    QPalette pal = overlay->palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 0));
    overlay->setPalette(pal);
    overlay->show();
    return overlay;
}

// The player makes its overlays first and its video area after them; the
// picture must still stay under every overlay, also when the video area is
// raised later, and under the video area's own earlier children.
TEST_F(CRenderTest, OverlaysMadeBeforeTheVideoAreaStayAboveThePicture) {
    QWidget* playerOverlay = YellowOverlay(&host_, QRect(150, 50, 100, 100));
    auto* videoArea = new QWidget(&host_);
    videoArea->setGeometry(0, 0, 400, 200);
    QWidget* innerOverlay = YellowOverlay(videoArea, QRect(10, 10, 40, 40));
    videoArea->show();
    CRender render(videoArea);
    Pump();
    auto px = Solid(8, 8, 24, 0, 0, 255);
    ASSERT_EQ(render.Render(px.data(), 8, 8, 24), 1);
    EXPECT_TRUE(Near(PixelAt(host_, 200, 100), 255, 255, 0));  // the player's overlay
    EXPECT_TRUE(Near(PixelAt(host_, 30, 30), 255, 255, 0));    // the video area's own
    EXPECT_TRUE(Near(PixelAt(host_, 200, 10), 0, 0, 255));     // the picture elsewhere
    videoArea->raise();
    render.Surface()->raise();
    EXPECT_TRUE(Near(PixelAt(host_, 200, 100), 255, 255, 0));
    EXPECT_TRUE(Near(PixelAt(host_, 30, 30), 255, 255, 0));
    // A sibling made after all of it is above it too.
    QWidget* later = YellowOverlay(&host_, QRect(300, 150, 50, 40));
    EXPECT_TRUE(Near(PixelAt(host_, 320, 170), 255, 255, 0));
    delete later;
    delete innerOverlay;
    delete playerOverlay;
    delete videoArea;
}

TEST_F(CRenderTest, MadeAndDroppedOnAWorkerThread) {
    std::unique_ptr<CRender> render;
    std::thread([&] { render = std::make_unique<CRender>(&host_); }).join();
    Pump();
    ASSERT_NE(render->Surface(), nullptr);
    auto px = Solid(8, 8, 24, 0, 255, 0);
    ASSERT_EQ(render->Render(px.data(), 8, 8, 24), 1);
    EXPECT_TRUE(Near(PixelAt(host_, 200, 100), 0, 255, 0));
    std::thread([&] { render.reset(); }).join();
    Pump();
    EXPECT_TRUE(host_.findChildren<zavo::VideoSurface*>().isEmpty());
}

TEST_F(CRenderTest, AHandleThatNamesNoWindowRendersNothing) {
    CRender render(static_cast<zavo::WindowHandle>(0x7fffffff));
    Pump();
    auto px = Solid(8, 8, 24, 1, 2, 3);
    EXPECT_EQ(render.Render(px.data(), 8, 8, 24), 0);
    EXPECT_EQ(render.Surface(), nullptr);
}

#ifdef ZAVO_RENDER_WITH_WINDOWS
TEST_F(CRenderTest, MadeFromAWindowHandleOnAWorkerThread) {
    zavo::Window window(&host_);
    window.setGeometry(0, 0, 400, 200);
    window.show();
    const zavo::WindowHandle handle = window.Handle();
    std::unique_ptr<CRender> render;
    std::thread([&] { render = std::make_unique<CRender>(handle); }).join();
    Pump();
    ASSERT_NE(render->Surface(), nullptr);
    EXPECT_EQ(render->Surface()->parentWidget(), &window);
    auto px = Solid(8, 8, 24, 255, 0, 255);
    ASSERT_EQ(render->Render(px.data(), 8, 8, 24), 1);
    EXPECT_TRUE(Near(PixelAt(host_, 200, 100), 255, 0, 255));
}
#endif

// A 32-bit picture (0xFFRRGGBB words) with columns alternating between two
// colours, so that any scaling or smoothing shows.
std::vector<std::uint32_t> Stripes(int w, int h, std::uint32_t even, std::uint32_t odd) {
    std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[static_cast<std::size_t>(y) * w + x] = x % 2 ? odd : even;
    return px;
}

TEST_F(CRenderTest, TargetSizeIsThePictureRectangleOfTheSurface) {
    CRender render(&host_);
    Pump();
    int w = 0, h = 0;
    ASSERT_TRUE(render.TargetSize(16, 12, &w, &h));  // 4:3 in 400 x 200
    EXPECT_EQ(w, 267);
    EXPECT_EQ(h, 200);
    ASSERT_TRUE(render.TargetSize(1920, 1080, &w, &h));
    EXPECT_EQ(w, 356);
    EXPECT_EQ(h, 200);
    render.SetRat(-1);
    ASSERT_TRUE(render.TargetSize(16, 12, &w, &h));
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 200);
    CRender nowhere(nullptr);
    EXPECT_FALSE(nowhere.TargetSize(16, 12, &w, &h));
}

TEST_F(CRenderTest, AThirtyTwoBitPictureAtTheTargetSizeIsPaintedAsItIs) {
    CRender render(&host_);
    Pump();
    int w = 0, h = 0;
    ASSERT_TRUE(render.TargetSize(16, 12, &w, &h));
    const std::uint32_t red = 0xFFC81E1Eu, white = 0xFFFFFFFFu;
    auto px = Stripes(w, h, red, white);
    // Delivered from a worker, with rows longer than the picture.
    std::vector<std::uint32_t> padded(static_cast<std::size_t>(w + 3) * h);
    for (int y = 0; y < h; ++y)
        std::copy_n(px.data() + static_cast<std::size_t>(y) * w, w,
                    padded.data() + static_cast<std::size_t>(y) * (w + 3));
    int rc = -1;
    std::thread worker([&] {
        rc = render.Render(reinterpret_cast<const std::uint8_t*>(padded.data()), w, h,
                           (w + 3) * 4, zavo::kPixelRgb32);
    });
    worker.join();
    ASSERT_EQ(rc, 1);
    Pump();
    const QImage shown = host_.grab().toImage();
    // Centred at x 66: every column keeps its own colour, exactly.
    for (int x = 66; x < 66 + 40; ++x) {
        const QColor want = (x - 66) % 2 ? QColor(255, 255, 255) : QColor(200, 30, 30);
        EXPECT_EQ(shown.pixelColor(x, 100), want) << "column " << x;
    }
    EXPECT_EQ(shown.pixelColor(30, 100), QColor(0, 0, 0));  // the bar beside it
    auto* surface = host_.findChild<zavo::VideoSurface*>();
    ASSERT_NE(surface, nullptr);
    EXPECT_GT(surface->PicturesPainted(), 0u);
    // The next pictures reuse the renderer's images and still show.
    for (std::uint32_t colour : {0xFF00FF00u, 0xFF0000FFu}) {
        auto next = Stripes(w, h, colour, colour);
        ASSERT_EQ(render.Render(reinterpret_cast<const std::uint8_t*>(next.data()), w, h, w * 4,
                                zavo::kPixelRgb32),
                  1);
        const QColor want((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
        EXPECT_EQ(PixelAt(host_, 200, 100), want);
    }
    // After a resize it is scaled into the new rectangle until the next picture.
    host_.resize(200, 400);
    EXPECT_TRUE(Near(PixelAt(host_, 100, 200), 0, 0, 255));
    EXPECT_TRUE(Near(PixelAt(host_, 100, 20), 0, 0, 0));
    host_.resize(400, 200);
}

TEST_F(CRenderTest, RefusesThirtyTwoBitPicturesItCannotDraw) {
    CRender render(&host_);
    Pump();
    auto px = Stripes(8, 8, 0xFF102030u, 0xFF102030u);
    const auto* data = reinterpret_cast<const std::uint8_t*>(px.data());
    EXPECT_EQ(render.Render(data, 8, 8, 31, zavo::kPixelRgb32), 0);  // rows shorter than 8 pixels
    EXPECT_EQ(render.Render(data, 8, 8, 32, 0x12345678u), 0);        // a layout it does not know
    EXPECT_EQ(render.Render(data, 8, 8, 32, zavo::kPixelRgb32), 1);
    EXPECT_TRUE(Near(PixelAt(host_, 200, 100), 0x10, 0x20, 0x30, 2));
}

TEST_F(CRenderTest, PicturesWrittenIntoItsLoanShowWithoutACopy) {
    CRender render(&host_);
    Pump();
    int w = 0, h = 0;
    ASSERT_TRUE(render.TargetSize(16, 12, &w, &h));
    std::uint8_t* data = nullptr;
    int stride = 0;
    EXPECT_FALSE(render.LendPicture(0, h, &data, &stride));
    EXPECT_FALSE(render.LendPicture(w, h, nullptr, &stride));
    std::vector<const std::uint8_t*> lent;
    const std::uint32_t colours[] = {0xFFC81E1Eu, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu,
                                     0xFF102030u};
    for (std::uint32_t colour : colours) {
        int rc = -1;
        // As the engine does: borrowed and written on its thread, then drawn.
        std::thread worker([&] {
            if (!render.LendPicture(w, h, &data, &stride))
                return;
            for (int y = 0; y < h; ++y) {
                auto* row =
                    reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
                for (int x = 0; x < w; ++x) row[x] = x % 2 ? 0xFF000000u : colour;
            }
            rc = render.Render(data, w, h, stride, zavo::kPixelRgb32);
        });
        worker.join();
        ASSERT_EQ(rc, 1);
        // Rows padded to 64 bytes, as the converter's wide stores need.
        ASSERT_GE(stride, w * 4);
        EXPECT_EQ(stride % 64, 0);
        lent.push_back(data);
        Pump();
        const QImage shown = host_.grab().toImage();
        const QColor want((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
        for (int x = 66; x < 66 + 6; ++x)
            EXPECT_EQ(shown.pixelColor(x, 100), (x - 66) % 2 ? QColor(0, 0, 0) : want) << x;
    }
    // Shown in place: two images in turn, the one shown and the one filled.
    std::sort(lent.begin(), lent.end());
    EXPECT_EQ(std::unique(lent.begin(), lent.end()) - lent.begin(), 2);
    // Pixels from elsewhere while a loan is out are copied, and leave the
    // loan as it was: drawn afterwards, it still shows what was written there.
    ASSERT_TRUE(render.LendPicture(w, h, &data, &stride));
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        std::fill_n(row, w, 0xFFFF00FFu);
    }
    auto other = Stripes(w, h, 0xFF00FFFFu, 0xFF00FFFFu);
    ASSERT_EQ(render.Render(reinterpret_cast<const std::uint8_t*>(other.data()), w, h, w * 4,
                            zavo::kPixelRgb32),
              1);
    EXPECT_TRUE(Near(PixelAt(host_, 200, 100), 0, 255, 255, 0));
    ASSERT_EQ(render.ClearBk(), 1);
    ASSERT_EQ(render.Render(data, w, h, stride, zavo::kPixelRgb32), 1);
    EXPECT_TRUE(Near(PixelAt(host_, 200, 100), 255, 0, 255, 0));
}

// The engine's presenter borrows, writes outside the lock and draws, while
// the UI thread clears, changes the ratio, resizes the surface and draws
// pictures of its own (a still): none of that may free or replace the memory
// being written (the sanitizer builds of this test would see it), and the
// last picture drawn is the one shown.
TEST_F(CRenderTest, ALoanSurvivesClearsResizesAndOtherPicturesMeanwhile) {
    std::mutex renderLock;  // the caller's lock, as the engine holds it
    auto render = std::make_unique<CRender>(&host_);
    Pump();
    std::atomic<bool> stop{false};
    std::atomic<int> drawn{0}, refused{0};
    std::thread presenter([&] {
        std::uint32_t colour = 0xFF000001u;
        while (!stop) {
            std::uint8_t* data = nullptr;
            int stride = 0, w = 0, h = 0;
            {
                std::lock_guard<std::mutex> lock(renderLock);
                if (!render->TargetSize(16, 12, &w, &h) ||
                    !render->LendPicture(w, h, &data, &stride)) {
                    ++refused;
                    continue;
                }
            }
            // Outside the lock, row by row, giving the other thread its chances.
            for (int y = 0; y < h; ++y) {
                auto* row =
                    reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
                std::fill_n(row, w, colour);
                if (y % 64 == 0)
                    std::this_thread::yield();
            }
            std::lock_guard<std::mutex> lock(renderLock);
            if (render->Render(data, w, h, stride, zavo::kPixelRgb32) == 1)
                ++drawn;
            colour = 0xFF000000u | ((colour + 0x030507u) & 0xFFFFFFu);
        }
    });
    const QSize sizes[] = {QSize(400, 200), QSize(320, 240), QSize(97, 61), QSize(640, 360)};
    auto still = Stripes(40, 30, 0xFF808080u, 0xFF808080u);
    for (int i = 0; i < 120; ++i) {
        host_.resize(sizes[i % 4]);
        {
            std::lock_guard<std::mutex> lock(renderLock);
            if (i % 3 == 0)
                render->ClearBk();
            if (i % 5 == 0)
                render->SetRat(i % 2 ? 4.0 / 3 : 0);
            if (i % 7 == 0)
                render->Render(reinterpret_cast<const std::uint8_t*>(still.data()), 40, 30, 160,
                               zavo::kPixelRgb32);
        }
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    stop = true;
    presenter.join();
    EXPECT_GT(drawn.load(), 0);
    // Settled: one more picture at the final size shows, exactly.
    host_.resize(400, 200);
    Pump();
    int w = 0, h = 0;
    std::uint8_t* data = nullptr;
    int stride = 0;
    ASSERT_TRUE(render->TargetSize(16, 12, &w, &h));
    ASSERT_TRUE(render->LendPicture(w, h, &data, &stride));
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        std::fill_n(row, w, 0xFF123456u);
    }
    ASSERT_EQ(render->Render(data, w, h, stride, zavo::kPixelRgb32), 1);
    EXPECT_EQ(PixelAt(host_, 200, 100), QColor(0x12, 0x34, 0x56));
}

// A picture at the target size is copied straight into a 32-bit raster
// target: at the widget's offset in it, inside the region being painted and
// nowhere else (the rest keeps what was there), column for column.
TEST_F(CRenderTest, APictureCopiedIntoARasterTargetKeepsToThePaintedRegion) {
    CRender render(&host_);
    Pump();
    int w = 0, h = 0;
    ASSERT_TRUE(render.TargetSize(16, 12, &w, &h));
    auto px = Stripes(w, h, 0xFFC81E1Eu, 0xFF1E28C8u);
    ASSERT_EQ(render.Render(reinterpret_cast<const std::uint8_t*>(px.data()), w, h, w * 4,
                            zavo::kPixelRgb32),
              1);
    Pump();
    const QColor red(200, 30, 30), blue(30, 40, 200), green(0, 255, 0);
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        SCOPED_TRACE(format);
        QImage target(500, 300, format);
        target.fill(green);
        // A band across the host and a small square above it, not joined:
        // the host's (x, y) lands at (30 + x, 20 + y).
        const QRegion region = QRegion(QRect(0, 50, 400, 100)) + QRegion(QRect(200, 0, 10, 10));
        host_.render(&target, QPoint(30, 20), region);
        // The picture is centred at x 66 of the host: every column its own.
        for (int x = 66; x < 66 + 20; ++x)
            EXPECT_EQ(target.pixelColor(30 + x, 20 + 100), (x - 66) % 2 ? blue : red) << x;
        EXPECT_EQ(target.pixelColor(30 + 205, 20 + 5), (205 - 66) % 2 ? blue : red);
        // Between the two parts, and outside the host, nothing was written.
        EXPECT_EQ(target.pixelColor(30 + 100, 20 + 20), green);
        EXPECT_EQ(target.pixelColor(30 + 220, 20 + 5), green);
        EXPECT_EQ(target.pixelColor(30 + 100, 20 + 160), green);
        EXPECT_EQ(target.pixelColor(10, 120), green);
        EXPECT_EQ(target.pixelColor(450, 120), green);
        // The black beside the picture is painted inside the band.
        EXPECT_EQ(target.pixelColor(30 + 20, 20 + 100), QColor(0, 0, 0));
    }
}

struct RectCase {
    QSize area, picture;
    double ratio;
    QRect expect;
};

TEST(PictureRectTest, CentresTheLargestRectangleOfTheRatio) {
    const RectCase cases[] = {
        {{400, 200}, {16, 12}, 0, {66, 0, 267, 200}},
        {{400, 200}, {40, 10}, 0, {0, 50, 400, 100}},
        {{400, 200}, {40, 10}, -1, {0, 0, 400, 200}},
        {{900, 600}, {1280, 720}, 16.0 / 9.0, {0, 47, 900, 506}},
        {{802, 600}, {0, 0}, 4.0 / 3.0, {1, 0, 800, 600}},
        {{400, 200}, {0, 0}, 0, {}},  // no picture yet, no ratio to follow
        {{0, 0}, {16, 9}, 0, {}},
    };
    for (const RectCase& c : cases) {
        EXPECT_EQ(PictureRect(c.area, c.picture, c.ratio), c.expect)
            << c.area.width() << "x" << c.area.height() << " ratio " << c.ratio;
    }
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
