// CMorvaneScrollBar2: range set-up, thumb moves, throttled notices, the track repeat and
// resizing.
#include <gtest/gtest.h>

#include "CMorvaneScrollBar2.h"
#include "WindowTestKit.h"

using namespace zavo;
namespace tk = zavo::testkit;

namespace {

// Drives a vertical scroll bar through its range, thumb moves, mouse and size, and checks what it
// reports to its parent. The bar sends its position as a float, and this parent stores each notice
// along with the sender's handle. The bar reads its time from the parent's now field, so
// throttling depends on how far a test advances that field; the track repeat runs on real timers
// and is waited for. Many tests clear the notices after SetScrollBarRange, because setting a range
// sends one itself.
class GuideParent : public Window {
public:
    GuideParent() {
        MoveWindow(0, 0, 100, 300);
        bar = new CMorvaneScrollBar2(this, 100, Qt::Vertical);
        bar->MoveWindow(0, 0, 10, 200);
        bar->SetClockForTesting([this] { return now; });
        On(UM_SCROLLBAR2_POSITION, [this](WParam w, LParam l) {
            // The message carries a pointer to the float, so the value is copied out during the
            // call.
            notices.push_back(*PointerFrom<float>(w));
            from = l;
        });
        On(WM_MOUSEWHEEL, [this](WParam w, LParam) { wheel.push_back(WheelDelta(w)); });
    }
    CMorvaneScrollBar2* bar;
    qint64 now = 1000;
    std::vector<float> notices;
    std::vector<int> wheel;
    LParam from = 0;
};

class MorvaneScrollBar2Test : public ::testing::Test {
protected:
    // The parent must be shown, because isVisible on the bar is false while an ancestor is hidden.
    void SetUp() override { parent.show(); }
    GuideParent parent;
};

TEST_F(MorvaneScrollBar2Test, ARangeSetsThumbAndStepsAndReportsThePosition) {
    // 200 px, 10 of 100 visible: thumb max(12, 20) = 20, range 90, line (180 * 20) / 90,
    // page 10 * 180 / 90; position 45 puts the centre at 180 * 45 / 90 + 10.
    parent.bar->SetScrollBarRange(45, 10, 100);
    EXPECT_TRUE(parent.bar->isVisible());
    EXPECT_FLOAT_EQ(parent.bar->ThumbLength(), 20);
    EXPECT_FLOAT_EQ(parent.bar->LineStep(), 40);
    EXPECT_FLOAT_EQ(parent.bar->PageStep(), 20);
    EXPECT_FLOAT_EQ(parent.bar->ThumbCentre(), 100);
    ASSERT_EQ(parent.notices.size(), 1u);
    EXPECT_FLOAT_EQ(parent.notices[0], 45);
    EXPECT_EQ(parent.from, static_cast<LParam>(parent.bar->Handle()));
}

TEST_F(MorvaneScrollBar2Test, AFullPageHidesTheBarAndReportsNothing) {
    // All 10 of 10 are visible, so the range is 10 - 10 = 0 and there is nothing to scroll.
    parent.bar->SetScrollBarRange(0, 10, 10);
    EXPECT_FALSE(parent.bar->isVisible());
    EXPECT_FLOAT_EQ(parent.bar->ThumbCentre(), 0);
    EXPECT_FLOAT_EQ(parent.bar->Position(), 0);
    EXPECT_TRUE(parent.notices.empty());
}

TEST_F(MorvaneScrollBar2Test, TheThumbIsAtLeastTwelvePixels) {
    // In proportion the thumb would be 200 * 1 / 1000 = 0.2 px, so the minimum takes over.
    parent.bar->SetScrollBarRange(0, 1, 1000);
    EXPECT_FLOAT_EQ(parent.bar->ThumbLength(), 12);
}

TEST_F(MorvaneScrollBar2Test, MovesClampToTheEndsAndAnUnchangedCentreIsSilent) {
    parent.bar->SetScrollBarRange(45, 10, 100);
    parent.notices.clear();
    const struct {
        int action;
        float centre;
        float expected;
    } moves[] = {
        {CMorvaneScrollBar2::kLineForward, 0, 140}, {CMorvaneScrollBar2::kPageBack, 0, 120},
        {CMorvaneScrollBar2::kLineForward, 0, 160}, {CMorvaneScrollBar2::kLineForward, 0, 190},
        {CMorvaneScrollBar2::kPageForward, 0, 190}, {CMorvaneScrollBar2::kAbsolute, -40, 10},
        {CMorvaneScrollBar2::kLineBack, 0, 10},
    };
    // With a 20 px thumb on 200 px the centre stays within 10 and 190. From 100, a line forward
    // gives 140, a page back 120 and a line forward 160; the next would reach 200 and stops at
    // 190. The clock advances 100 ms each time, so throttling cannot account for a missing notice.
    for (const auto& m : moves) {
        parent.now += 100;
        parent.bar->MoveThumb(m.action, m.centre);
        EXPECT_FLOAT_EQ(parent.bar->ThumbCentre(), m.expected);
    }
    // Two of the moves changed nothing and told nothing.
    ASSERT_EQ(parent.notices.size(), 5u);
    // Entry 3 is the move that stopped at 190: (190 - 10) * 90 / 180 = 90.
    EXPECT_FLOAT_EQ(parent.notices[3], 90) << "the end is the whole range";
    EXPECT_FLOAT_EQ(parent.notices[4], 0);
}

TEST_F(MorvaneScrollBar2Test, DragNoticesAreThrottledExceptNearTheEnds) {
    parent.bar->SetScrollBarRange(45, 10, 100);
    parent.notices.clear();
    // Absolute moves in the middle, 10 ms apart: one notice per 40 ms.
    for (int i = 1; i <= 8; ++i) {
        parent.now += 10;
        parent.bar->MoveThumb(CMorvaneScrollBar2::kAbsolute, 100 + i);
    }
    // Eight steps of 10 ms make 80 ms, room for 80 / 40 = 2 notices.
    EXPECT_EQ(parent.notices.size(), 2u);
    EXPECT_FLOAT_EQ(parent.bar->ThumbCentre(), 108) << "the thumb itself always moves";
    // Within 10 px of an end every change is reported, however fast.
    parent.notices.clear();
    // The far end is at 190, so these centres are 5, 4, 3 and 0 px away from it, and the moves
    // come only 1 ms apart.
    for (float c : {185.f, 186.f, 187.f, 190.f}) {
        parent.now += 1;
        parent.bar->MoveThumb(CMorvaneScrollBar2::kAbsolute, c);
    }
    EXPECT_EQ(parent.notices.size(), 4u);
    EXPECT_FLOAT_EQ(parent.notices.back(), 90);
    // Line and page moves are never throttled.
    parent.notices.clear();
    parent.bar->MoveThumb(CMorvaneScrollBar2::kPageBack);
    // The clock has not moved since the previous call, yet this move is reported too.
    parent.bar->MoveThumb(CMorvaneScrollBar2::kPageBack);
    EXPECT_EQ(parent.notices.size(), 2u);
}

TEST_F(MorvaneScrollBar2Test, DraggingFollowsThePointerAndTheReleaseReportsTheEnd) {
    parent.bar->SetScrollBarRange(45, 10, 100);
    parent.notices.clear();
    // Moves the clock past the throttle time so that the first drag move is reported.
    parent.now += 100;
    // The thumb covers 90 to 110, so this press grabs it at its centre and the centre then equals
    // the pointer's position.
    tk::MousePress(parent.bar, {5, 100});
    EXPECT_TRUE(parent.bar->IsDragging());
    tk::MouseMove(parent.bar, {5, 130}, Qt::LeftButton);
    tk::MouseMove(parent.bar, {5, 131}, Qt::LeftButton);  // throttled: same clock tick
    EXPECT_FLOAT_EQ(parent.bar->ThumbCentre(), 131);
    EXPECT_EQ(parent.notices.size(), 1u);
    tk::MouseRelease(parent.bar, {5, 131});
    EXPECT_FALSE(parent.bar->IsDragging());
    ASSERT_EQ(parent.notices.size(), 2u) << "the release always reports";
    // The throttled move to 131 is made good here: 121 * 90 / 180 = 60.5.
    EXPECT_FLOAT_EQ(parent.notices.back(), (131.f - 10) * 90 / 180);
}

TEST_F(MorvaneScrollBar2Test, HoldingTheTrackPagesUntilTheThumbReachesTheCursor) {
    parent.bar->SetScrollBarRange(0, 10, 100);  // thumb 0..20, page step 20
    tk::MousePress(parent.bar, {5, 85});
    EXPECT_FLOAT_EQ(parent.bar->ThumbCentre(), 30) << "the press pages once at once";
    // The timer's end is the signal that paging has stopped. The centre goes from 30 to 50, 70 and
    // 90; at 70 the thumb ends at 80, short of the cursor at 85, while at 90 it covers 80 to 100.
    ASSERT_TRUE(tk::WaitUntil(
        [&] { return !parent.bar->HasTimer(CMorvaneScrollBar2::kRepeatForwardTimer); }, 10000));
    EXPECT_FLOAT_EQ(parent.bar->ThumbCentre(), 90) << "stopped with the cursor over the thumb";
    tk::MouseRelease(parent.bar, {5, 85});
}

TEST_F(MorvaneScrollBar2Test, TheRepeatWaitsWhileTheCursorIsOutsideTheBar) {
    parent.bar->SetScrollBarRange(0, 10, 100);
    tk::MousePress(parent.bar, {5, 150});
    tk::MouseMove(parent.bar, {40, 150}, Qt::LeftButton);  // beside the bar
    const float centre = parent.bar->ThumbCentre();
    // The wait is in real time, to give the repeat a chance to fire. The timer is still there
    // afterwards, so leaving the bar pauses the paging without ending it; the release ends it.
    tk::ProcessEvents(700);
    EXPECT_FLOAT_EQ(parent.bar->ThumbCentre(), centre);
    EXPECT_TRUE(parent.bar->HasTimer(CMorvaneScrollBar2::kRepeatForwardTimer));
    tk::MouseRelease(parent.bar, {40, 150});
    EXPECT_FALSE(parent.bar->HasTimer(CMorvaneScrollBar2::kRepeatForwardTimer));
}

TEST_F(MorvaneScrollBar2Test, ShortBarsGrowAndThePositionSurvivesAResize) {
    parent.bar->SetScrollBarRange(45, 10, 100);
    parent.bar->MoveWindow(0, 0, 10, 400);
    // The position is kept and the thumb is placed anew for the longer track. A small tolerance
    // allows for rounding on the way from position to pixels and back.
    EXPECT_NEAR(parent.bar->Position(), 45, 0.01);
    EXPECT_FLOAT_EQ(parent.bar->ThumbLength(), 40);
    parent.bar->MoveWindow(0, 0, 10, 5);
    EXPECT_EQ(parent.bar->height(), 14);
}

TEST_F(MorvaneScrollBar2Test, TheWheelIsLeftToTheParent) {
    parent.bar->SetScrollBarRange(45, 10, 100);
    const float centre = parent.bar->ThumbCentre();
    tk::Wheel(parent.bar, {5, 50}, -120);
    EXPECT_FLOAT_EQ(parent.bar->ThumbCentre(), centre);
    // The parent receives the delta as it was sent, exactly once.
    EXPECT_EQ(parent.wheel, std::vector<int>{-120});
}

}  // namespace
