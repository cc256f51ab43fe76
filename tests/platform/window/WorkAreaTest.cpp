// Sliding a top-level window where the platform cannot place it: no slide, done at once.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Window.h"
#include "WindowTestKit.h"
#include "WorkArea.h"

namespace zavo {
namespace {

TEST(WorkArea, WithoutPlacementASlideEndsAtOnceAndRunsDone) {
    EXPECT_TRUE(CanPlaceTopLevelWindows()) << "offscreen places windows";
    setenv("ZAVO_NO_WINDOW_PLACEMENT", "1", 1);
    EXPECT_FALSE(CanPlaceTopLevelWindows());
    Window w(nullptr, Window::Kind::Tool);
    w.MoveWindow(100, 300, 50, 40);
    w.ShowWindow(true);
    int done = 0;
    SlideWindow(&w, QPoint(100, 200), 10, 10, [&] { ++done; });
    EXPECT_FALSE(IsSliding(&w));
    ASSERT_TRUE(testkit::WaitUntil([&] { return done == 1; }, 3000));
    testkit::ProcessEvents(50);
    EXPECT_EQ(done, 1);
    unsetenv("ZAVO_NO_WINDOW_PLACEMENT");
    EXPECT_TRUE(CanPlaceTopLevelWindows());
}

}  // namespace
}  // namespace zavo
