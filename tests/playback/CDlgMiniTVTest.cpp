// The mini TV window offscreen: the work area and slide steps, the slide in
// from below the bottom-right corner, the hiding after it arrived and the
// pointer that cancels it, the close button, the strip's picture.
#include <gtest/gtest.h>

#include <QLabel>

#include "CDlgMiniTV.h"
#include "CPictureButton.h"
#include "WindowTestKit.h"
#include "WorkArea.h"

namespace zavo {
namespace {

using testkit::ProcessEvents;
using testkit::WaitUntil;

TEST(SlideStep, MovesAtMostOneStepAndNeverPast) {
    struct {
        QPoint from, to;
        int step;
        QPoint next;
    } const cases[] = {
        {{700, 1080}, {700, 670}, 10, {700, 1070}},
        {{700, 675}, {700, 670}, 10, {700, 670}},
        {{700, 670}, {700, 670}, 10, {700, 670}},
        {{0, 0}, {25, -3}, 10, {10, -3}},
        {{5, 5}, {0, 100}, 0, {4, 6}},  // a step below 1 still moves
    };
    for (const auto& c : cases)
        EXPECT_EQ(SlideStep(c.from, c.to, c.step), c.next) << c.from.x() << "," << c.from.y();
}

TEST(SlideWindow, ArrivesThenRunsDoneOnce) {
    Window w(nullptr, Window::Kind::Tool);
    w.MoveWindow(100, 300, 50, 40);
    w.ShowWindow(true);
    int done = 0;
    SlideWindow(&w, QPoint(100, 255), 10, 10, [&] { ++done; });
    EXPECT_TRUE(IsSliding(&w));
    ASSERT_TRUE(WaitUntil([&] { return done == 1; }, 3000));
    EXPECT_EQ(w.GetWindowRect(), QRect(100, 255, 50, 40));
    EXPECT_FALSE(IsSliding(&w));
    ProcessEvents(50);
    EXPECT_EQ(done, 1);

    // A new slide replaces a running one: only the second's done runs.
    int first = 0, second = 0;
    SlideWindow(&w, QPoint(100, 0), 1, 10, [&] { ++first; });
    SlideWindow(&w, QPoint(100, 245), 10, 10, [&] { ++second; });
    ASSERT_TRUE(WaitUntil([&] { return second == 1; }, 3000));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(w.GetWindowRect().topLeft(), QPoint(100, 245));
}

TEST(CDlgMiniTV, SlidesInAtTheCornerAndHidesUnlessHovered) {
    QString asked;
    CDlgMiniTV mini(nullptr, [&](QWidget* parent, const QString& url) {
        asked = url;
        return new QLabel(QStringLiteral("page"), parent);
    });
    EXPECT_TRUE(asked.endsWith(QStringLiteral("/client/small"))) << asked.toStdString();
    EXPECT_TRUE(asked.startsWith(QStringLiteral("http://")));
    ASSERT_NE(mini.Page(), nullptr);
    EXPECT_EQ(mini.Page()->geometry(), QRect(0, 30, 300, 380));

    const QRect area = WorkArea(&mini);
    ASSERT_FALSE(area.isEmpty());
    mini.Appear();
    EXPECT_TRUE(mini.isVisible());
    EXPECT_TRUE(mini.IsTopMost());
    EXPECT_EQ(mini.GetWindowRect().top(), area.y() + area.height());  // starts below the area
    EXPECT_EQ(mini.GetWindowRect().right(), area.right());
    ASSERT_TRUE(WaitUntil([&] { return mini.HidingPending(); }, 5000));
    EXPECT_EQ(mini.GetWindowRect().bottom(), area.bottom());
    EXPECT_EQ(mini.GetWindowRect().size(), QSize(300, 410));

    // The hiding timer's tick hides it when the pointer is elsewhere.
    Window elsewhere(nullptr, Window::Kind::Tool);
    elsewhere.MoveWindow(area.x(), area.y(), 20, 20);
    testkit::MouseMove(&elsewhere, QPoint(1, 1));
    mini.SendMessage(WM_TIMER, 1, 0);
    EXPECT_FALSE(mini.isVisible());

    // Appearing again, a pointer move over it cancels the hiding.
    mini.Appear();
    ASSERT_TRUE(WaitUntil([&] { return mini.HidingPending(); }, 5000));
    testkit::MouseMove(&mini, QPoint(150, 200));
    ProcessEvents();
    EXPECT_FALSE(mini.HidingPending());
    EXPECT_TRUE(mini.isVisible());

    // The pointer resting over the page keeps it when the hiding comes due.
    mini.Appear();
    ASSERT_TRUE(WaitUntil([&] { return mini.HidingPending(); }, 5000));
    testkit::MouseMove(mini.Page(), QPoint(20, 20));
    ProcessEvents();
    mini.SendMessage(WM_TIMER, 1, 0);
    EXPECT_TRUE(mini.isVisible());
    EXPECT_FALSE(mini.HidingPending());

    // Close hides it.
    testkit::Click(mini.GetDlgItem(kIdMiniTvClose), QPoint(5, 5));
    ProcessEvents();
    EXPECT_FALSE(mini.isVisible());
}

TEST(CDlgMiniTV, TheStripShowsItsPictureAndTheCloseButtonSits) {
    CDlgMiniTV mini;
    mini.MoveWindow(0, 0, 300, 410);
    mini.ShowWindow(true);
    ProcessEvents();
    EXPECT_EQ(mini.Page(), nullptr);
    EXPECT_EQ(mini.GetDlgItem(kIdMiniTvClose)->geometry(), QRect(276, 3, 24, 19));
    const QImage image = testkit::Grab(&mini);
    const QColor strip = testkit::PixelAt(image, QPoint(100, 15));
    const QColor below = testkit::PixelAt(image, QPoint(100, 200));
    EXPECT_EQ(below, QColor(Qt::black));
    EXPECT_GT(testkit::ColorDistance(strip, below), 30);
}

}  // namespace
}  // namespace zavo
