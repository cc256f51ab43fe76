// The buffering overlay's film in the web engine: "skin/loading3.swf" loads
// as our HTML5 film when the overlay first shows and paints inside it; its
// dots are drawn.
#include <gtest/gtest.h>

#include <QImage>

#include "CDlgBuffering.h"
#include "MovieHost.h"
#include "WebTestUtil.h"
#include "Window.h"

namespace zavo {
namespace {

TEST(BufferingOverlayTest, FilmLoadsAndPaintsInsideTheOverlay) {
    Window parent(nullptr, Window::Kind::TopLevel);
    parent.SetBackgroundColor(QColor(255, 0, 0));
    parent.resize(640, 480);
    parent.show();
    auto* overlay = new CDlgBuffering(&parent, true);
    overlay->MoveWindow(100, 55, 440, 310);
    ASSERT_NE(overlay->Movie(), nullptr);
    // Hidden, the overlay keeps the film's page unloaded until buffering shows it.
    overlay->ShowWindow(false);
    test::Pump(300);
    EXPECT_TRUE(overlay->Movie()->LoadPending());
    EXPECT_FALSE(overlay->Movie()->IsLoaded());
    overlay->ShowWindow(true);
    ASSERT_TRUE(test::WaitUntil([&] { return overlay->Movie()->IsLoaded(); }, 20000));
    EXPECT_TRUE(overlay->Movie()->MovieUrl().toString().endsWith(QStringLiteral("loading3.html")));
    // Somewhere in the overlay the film's blue dots show over its black page.
    const bool drawn = test::WaitUntil(
        [&] {
            const QImage image = parent.grab(overlay->geometry()).toImage();
            for (int y = 0; y < image.height(); y += 2)
                for (int x = 0; x < image.width(); x += 2) {
                    const QColor c = image.pixelColor(x, y);
                    if (c.blue() > 150 && c.red() < 120)
                        return true;
                }
            return false;
        },
        10000);
    EXPECT_TRUE(drawn);
}

}  // namespace
}  // namespace zavo
