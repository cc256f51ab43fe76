// CSkinScrollBar: its geometry and hit testing as tables, dragging, the auto-repeat and
// the scroll notices.
#include <gtest/gtest.h>

#include "CSkinScrollBar.h"
#include "SkinScrollGeometry.h"
#include "WindowTestKit.h"

using namespace zavo;
namespace tk = zavo::testkit;

namespace {

// One row of the layout table: the input, then the numbers Layout must return for it. Spans run
// along the bar and are half open, so a thumb of 36 pixels that starts at 9 is {9, 45}.
struct LayoutCase {
    const char* what;
    int length, thickness;
    // The five values are minimum, maximum, page, position and track position; a track position of
    // -1 means that no thumb is being dragged.
    SkinScrollInfo info;
    // The range is maximum - minimum + 1 - page, so 0..99 with a page of 20 gives 80.
    int arrow, gap, track, thumb, range;
    ScrollSpan trackBefore, thumbSpan, trackAfter, secondArrow;
};

class SkinScrollLayoutTable : public ::testing::TestWithParam<LayoutCase> {};

// The spans follow from the sizes: at position 40 the thumb begins at arrow 5 + gap 4 + 40 * (182
// - 36) / 80 = 82 and ends at 82 + 36 = 118. In a 200-pixel bar the track stops at 200 - 5 - 4 =
// 191, so the gaps belong to no part.
TEST_P(SkinScrollLayoutTable, PartsLieWhereTheGeometrySaysTheyDo) {
    const LayoutCase& c = GetParam();
    const SkinScrollLayout g = SkinScrollGeometry::Layout(c.length, c.thickness, c.info);
    EXPECT_EQ(g.arrow, c.arrow);
    EXPECT_EQ(g.gap, c.gap);
    EXPECT_EQ(g.track, c.track);
    EXPECT_EQ(g.thumb, c.thumb);
    EXPECT_EQ(g.range, c.range);
    EXPECT_EQ(g.firstArrow.begin, 0);
    EXPECT_EQ(g.firstArrow.end, c.arrow);
    EXPECT_EQ(g.trackBefore.begin, c.trackBefore.begin);
    EXPECT_EQ(g.trackBefore.end, c.trackBefore.end);
    EXPECT_EQ(g.thumbSpan.begin, c.thumbSpan.begin);
    EXPECT_EQ(g.thumbSpan.end, c.thumbSpan.end);
    // In the 8-pixel row this span is {8, 0}, as 8 - 4 - 4 = 0: its end lies before its begin, so
    // a width taken from it is negative.
    EXPECT_EQ(g.trackAfter.begin, c.trackAfter.begin);
    EXPECT_EQ(g.trackAfter.end, c.trackAfter.end);
    EXPECT_EQ(g.secondArrow.begin, c.secondArrow.begin);
    EXPECT_EQ(g.secondArrow.end, c.secondArrow.end);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Geometry, SkinScrollLayoutTable,
    ::testing::Values(
        // h = 190 >= 18: track 182, gap 4; thumb 20 * 182 / 100 = 36; range 80.
        LayoutCase{"top", 200, 10, {0, 99, 20, 0, -1}, 5, 4, 182, 36, 80, {9, 9}, {9, 45}, {45, 191}, {195, 200}},
        LayoutCase{"middle", 200, 10, {0, 99, 20, 40, -1}, 5, 4, 182, 36, 80, {9, 82}, {82, 118}, {118, 191}, {195, 200}},
        LayoutCase{"end", 200, 10, {0, 99, 20, 80, -1}, 5, 4, 182, 36, 80, {9, 155}, {155, 191}, {191, 191}, {195, 200}},
        LayoutCase{"dragging uses the track position", 200, 10, {0, 99, 20, 0, 40}, 5, 4, 182, 36, 80, {9, 82}, {82, 118}, {118, 191}, {195, 200}},
        LayoutCase{"minimum not zero", 200, 10, {100, 199, 20, 140, -1}, 5, 4, 182, 36, 80, {9, 82}, {82, 118}, {118, 191}, {195, 200}},
        // page >= range: no thumb; the empty thumb sits in the middle of the track.
        LayoutCase{"no thumb", 200, 10, {0, 99, 100, 0, -1}, 5, 4, 182, 0, 0, {9, 100}, {100, 100}, {100, 191}, {195, 200}},
        // A tiny page still gets a 10-pixel thumb.
        LayoutCase{"thumb at least 10", 200, 10, {0, 999, 1, 0, -1}, 5, 4, 182, 10, 999, {9, 9}, {9, 19}, {19, 191}, {195, 200}},
        // h = 15 in 10..17: gap (15 - 10) / 2 = 2, track 11.
        LayoutCase{"short track", 25, 10, {0, 9, 5, 5, -1}, 5, 2, 11, 10, 5, {7, 8}, {8, 18}, {18, 18}, {20, 25}},
        // h = 8 in 0..9: gap 0 and no thumb; its empty place still follows the position.
        LayoutCase{"no room for a thumb", 18, 10, {0, 99, 20, 50, -1}, 5, 0, 8, 0, 80, {5, 10}, {10, 10}, {10, 13}, {13, 18}},
        // length below two arrows: arrows of half the length, no track.
        LayoutCase{"shorter than two arrows", 8, 10, {0, 99, 20, 0, -1}, 4, 4, 0, 0, 80, {8, 8}, {8, 8}, {8, 0}, {4, 8}},
        // A zero page over one position: the smallest thumb.
        LayoutCase{"zero page", 200, 10, {0, 0, 0, 0, -1}, 5, 4, 182, 10, 1, {9, 9}, {9, 19}, {19, 191}, {195, 200}}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "no thumb" becomes
        // "no_thumb". The cast matters because isalnum is undefined for negative char values.
        std::string name = info.param.what;
        for (char& ch : name) if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });
// clang-format on

struct HitCase {
    int length;
    SkinScrollInfo info;
    int along;
    int part;
};

class SkinScrollHitTable : public ::testing::TestWithParam<HitCase> {};

// Hit testing lays the thumb out over the 190 pixels between the arrows, not over the drawn track
// of 182. At position 40 that gives 20 * 190 / 100 = 38 pixels at 5 + 40 * (190 - 38) / 80 = 81,
// while the drawn thumb has 36 pixels at 82. Pixel 5, in the gap on screen, counts as track.
TEST_P(SkinScrollHitTable, HitTestingIgnoresTheGap) {
    const HitCase& c = GetParam();
    EXPECT_EQ(SkinScrollGeometry::HitTest(c.length, 10, c.info, c.along), c.part) << c.along;
}

// Hit layout of 200 x 10 at position 40 of 0..99, page 20: f 5, h 190, thumb 38 at 81.
const SkinScrollInfo kMiddle{0, 99, 20, 40, -1};
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Parts, SkinScrollHitTable,
    ::testing::Values(HitCase{200, kMiddle, 0, kScrollFirstArrow}, HitCase{200, kMiddle, 4, kScrollFirstArrow},
                      HitCase{200, kMiddle, 5, kScrollTrackBefore}, HitCase{200, kMiddle, 80, kScrollTrackBefore},
                      HitCase{200, kMiddle, 81, kScrollThumb}, HitCase{200, kMiddle, 118, kScrollThumb},
                      HitCase{200, kMiddle, 119, kScrollTrackAfter}, HitCase{200, kMiddle, 194, kScrollTrackAfter},
                      HitCase{200, kMiddle, 195, kScrollSecondArrow}, HitCase{200, kMiddle, 199, kScrollSecondArrow},
                      // short bar: only the two half-length arrows
                      HitCase{8, kMiddle, 3, kScrollFirstArrow}, HitCase{8, kMiddle, 4, kScrollSecondArrow},
                      // no thumb: the track halves meet in the middle
                      HitCase{200, {0, 99, 100, 0, -1}, 99, kScrollTrackBefore},
                      HitCase{200, {0, 99, 100, 0, -1}, 100, kScrollTrackAfter}));
// clang-format on

TEST(SkinScrollDrag, MovementScalesByRangeOverTravelAndClamps) {
    const SkinScrollInfo info{0, 99, 20, 0, -1};  // travel 182 - 36 = 146 for range 80
    // The result is moved * 80 / 146, cut to a whole number and held in 0..80: 73 pixels give 40,
    // 1 pixel gives 80 / 146 = 0 and 2 give 160 / 146 = 1.
    const struct {
        int moved;
        int expected;
    } cases[] = {{0, 0}, {73, 40}, {146, 80}, {1000, 80}, {-50, 0}, {1, 0}, {2, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(SkinScrollGeometry::DragPosition(200, 10, info, 0, c.moved), c.expected)
            << c.moved;
    }
    EXPECT_EQ(SkinScrollGeometry::DragPosition(200, 10, {0, 99, 100, 0, -1}, 0, 50), 0)
        << "no travel";
}

// A parent that scrolls the way the image trees do: lines by 1, pages by the page.
class ScrollParent : public Window {
public:
    // Builds a 10 x 200 bar with the range used in the tables, so their numbers hold in the tests
    // below: arrows of 5 pixels and, at position 0, a thumb that is hit from 5 to 42.
    ScrollParent() {
        MoveWindow(0, 0, 100, 300);
        bar = new CSkinScrollBar(this, 101, Qt::Vertical);
        bar->MoveWindow(0, 0, 10, 200);
        bar->SetScrollInfo(0, 99, 20, 0);
        // The low word of w is the scroll code, the high word a position, and l the handle of the
        // bar that sent it.
        On(WM_VSCROLL, [this](WParam w, LParam l) {
            codes.push_back(LoWord(w));
            positions.push_back(static_cast<int>(HiWord(w)));
            from = l;
            if (!apply)
                return;
            // The new position is worked out from the bar's current one and handed back with
            // SetScrollPos. The repeat tests depend on this answer: without it the position would
            // stay put and the repeat would not reach its end.
            SkinScrollInfo i = bar->GetScrollInfo();
            switch (LoWord(w)) {
                case SB_LINEUP:
                    i.position -= 1;
                    break;
                case SB_LINEDOWN:
                    i.position += 1;
                    break;
                case SB_PAGEUP:
                    i.position -= i.page;
                    break;
                case SB_PAGEDOWN:
                    i.position += i.page;
                    break;
                case SB_THUMBTRACK:
                case SB_THUMBPOSITION:
                    i.position = static_cast<int>(HiWord(w));
                    break;
            }
            bar->SetScrollPos(i.position);
        });
        On(WM_HSCROLL, [this](WParam w, LParam) { horizontal.push_back(LoWord(w)); });
        On(WM_LBUTTONDOWN, [this](WParam w, LParam l) { downs.push_back({w, l}); });
    }
    CSkinScrollBar* bar;
    bool apply = true;
    std::vector<unsigned> codes, horizontal;
    std::vector<int> positions;
    std::vector<std::pair<WParam, LParam>> downs;
    LParam from = 0;
};

class SkinScrollBarTest : public ::testing::Test {
protected:
    void SetUp() override { parent.show(); }
    ScrollParent parent;
};

// Starts three steps above the minimum, so the press sends the first SB_LINEUP (3 to 2) and the
// repeat sends two more (2 to 1, 1 to 0).
TEST_F(SkinScrollBarTest, AnArrowPressNotifiesAtOnceThenRepeatsUntilTheEnd) {
    parent.bar->SetScrollInfo(0, 99, 20, 3);
    tk::MousePress(parent.bar, {5, 2});
    ASSERT_EQ(parent.codes.size(), 1u) << "one notice on the press itself";
    EXPECT_EQ(parent.codes[0], SB_LINEUP);
    EXPECT_EQ(parent.from, static_cast<LParam>(parent.bar->Handle()));
    EXPECT_TRUE(parent.bar->IsHot(kScrollFirstArrow));
    // Two waits are needed: the position reaches 0 while a notice is being handled, and the timer
    // may still be running at that moment.
    ASSERT_TRUE(tk::WaitUntil([&] { return parent.bar->GetScrollInfo().position == 0; }));
    ASSERT_TRUE(tk::WaitUntil([&] { return !parent.bar->HasTimer(CSkinScrollBar::kRepeatTimer); }))
        << "the repeat stops at the minimum";
    EXPECT_EQ(parent.codes.size(), 3u);
    tk::MouseRelease(parent.bar, {5, 2});
    EXPECT_FALSE(parent.bar->IsHot(kScrollFirstArrow));
    ASSERT_EQ(parent.downs.size(), 1u) << "every release tells the parent";
    EXPECT_EQ(parent.downs[0].first, 0u);
    EXPECT_EQ(parent.downs[0].second, 0);
}

TEST_F(SkinScrollBarTest, TheSecondArrowStopsAtTheLastReachablePosition) {
    parent.bar->SetScrollInfo(0, 99, 20, 78);
    // Pixel 197 lies in the second arrow, 195..199. The last reachable position is 99 + 1 - 20 =
    // 80, not the maximum 99.
    tk::MousePress(parent.bar, {5, 197});
    // Both timers are checked because the repeat timer starts some time after the press. Waiting
    // for its absence alone could succeed at once, before anything had repeated.
    ASSERT_TRUE(tk::WaitUntil([&] {
        return !parent.bar->HasTimer(CSkinScrollBar::kRepeatTimer) &&
               !parent.bar->HasTimer(CSkinScrollBar::kDelayTimer);
    }));
    EXPECT_EQ(parent.bar->GetScrollInfo().position, 80);
    tk::MouseRelease(parent.bar, {5, 197});
}

TEST_F(SkinScrollBarTest, HoldingTheTrackPagesUntilTheThumbReachesTheCursor) {
    // Thumb at 9..45; the cursor at 150 lies over the thumb after 3 pages (hit layout).
    tk::MousePress(parent.bar, {5, 150});
    EXPECT_EQ(parent.codes, std::vector<unsigned>{SB_PAGEDOWN});
    ASSERT_TRUE(tk::WaitUntil([&] {
        return !parent.bar->HasTimer(CSkinScrollBar::kRepeatTimer) &&
               !parent.bar->HasTimer(CSkinScrollBar::kDelayTimer);
    }));
    const int position = parent.bar->GetScrollInfo().position;
    // In the hit layout the thumb has 38 pixels and a page moves it by 20 * 152 / 80 = 38, so it
    // begins at 5, 43, 81 and then 119, where 119..156 covers 150. That is position 60, and paging
    // stops short of 80.
    EXPECT_EQ(SkinScrollGeometry::HitTest(200, 10, parent.bar->GetScrollInfo(), 150), kScrollThumb);
    EXPECT_EQ(position, 60);
    tk::MouseRelease(parent.bar, {5, 150});
}

TEST_F(SkinScrollBarTest, NoRepeatWhileTheCursorIsOutsideThePressedPart) {
    // Position 50 leaves room to scroll, so missing notices cannot come from the bar having
    // reached its minimum.
    parent.bar->SetScrollInfo(0, 99, 20, 50);
    tk::MousePress(parent.bar, {5, 2});
    tk::MouseMove(parent.bar, {5, 100}, Qt::LeftButton);
    EXPECT_FALSE(parent.bar->IsHot(kScrollFirstArrow));
    // The repeat timer starts even with the cursor outside. It has to be running before the 250 ms
    // below can show that its ticks send nothing.
    ASSERT_TRUE(tk::WaitUntil([&] { return parent.bar->HasTimer(CSkinScrollBar::kRepeatTimer); }));
    tk::ProcessEvents(250);
    EXPECT_EQ(parent.codes.size(), 1u) << "only the press itself";
    tk::MouseMove(parent.bar, {5, 2}, Qt::LeftButton);
    EXPECT_TRUE(parent.bar->IsHot(kScrollFirstArrow));
    ASSERT_TRUE(tk::WaitUntil([&] { return parent.codes.size() >= 2; }))
        << "back inside it repeats";
    tk::MouseRelease(parent.bar, {5, 2});
}

TEST_F(SkinScrollBarTest, DraggingTheThumbTracksClampsAndEndsWithThePosition) {
    parent.apply = false;  // watch the bar's own track position
    // Pixel 20 lies in the hit thumb, 5..42. The press moves the track position from -1 to the
    // current position, which marks the drag as begun.
    tk::MousePress(parent.bar, {5, 20});
    EXPECT_TRUE(parent.codes.empty()) << "a thumb press alone reports nothing";
    EXPECT_EQ(parent.bar->GetScrollInfo().trackPosition, 0);
    tk::MouseMove(parent.bar, {5, 93}, Qt::LeftButton);    // 73 px: position 40
    tk::MouseMove(parent.bar, {5, 93}, Qt::LeftButton);    // no change: no second notice
    tk::MouseMove(parent.bar, {5, 900}, Qt::LeftButton);   // far below: the last position
    tk::MouseMove(parent.bar, {5, -500}, Qt::LeftButton);  // far above: the minimum
    tk::MouseRelease(parent.bar, {5, -500});
    const std::vector<unsigned> codes = {SB_THUMBTRACK, SB_THUMBTRACK, SB_THUMBTRACK,
                                         SB_THUMBPOSITION};
    EXPECT_EQ(parent.codes, codes);
    // The far moves are clamped to 80 and 0, and the closing SB_THUMBPOSITION repeats the last
    // tracked position.
    EXPECT_EQ(parent.positions, (std::vector<int>{40, 80, 0, 0}));
    EXPECT_EQ(parent.bar->GetScrollInfo().trackPosition, -1);
    EXPECT_EQ(parent.downs.size(), 1u);
}

TEST_F(SkinScrollBarTest, DoubleClicksAndTheRightButtonAreSwallowed) {
    tk::MouseDoubleClick(parent.bar, {5, 100});
    tk::MousePress(parent.bar, {5, 100}, Qt::RightButton);
    tk::MouseRelease(parent.bar, {5, 100}, Qt::RightButton);
    EXPECT_TRUE(parent.codes.empty());
    EXPECT_TRUE(parent.downs.empty());
}

TEST_F(SkinScrollBarTest, AHorizontalBarSpeaksWmHscroll) {
    auto* bar = new CSkinScrollBar(&parent, 102, Qt::Horizontal);
    bar->MoveWindow(0, 250, 200, 10);
    bar->SetScrollInfo(0, 99, 20, 50);
    bar->show();
    // 197 lies in the second arrow. The parent only logs WM_HSCROLL, so the position is still 50
    // for the next press: the hit thumb begins at 5 + 50 * 152 / 80 = 100, and 20 falls in the
    // track before it.
    tk::MousePress(bar, {197, 5});
    tk::MouseRelease(bar, {197, 5});
    tk::MousePress(bar, {20, 5});
    tk::MouseRelease(bar, {20, 5});
    EXPECT_EQ(parent.horizontal, (std::vector<unsigned>{SB_LINEDOWN, SB_PAGEUP}));
    EXPECT_TRUE(parent.codes.empty());
}

TEST_F(SkinScrollBarTest, HoverMakesThePartUnderThePointerHot) {
    tk::MouseMove(parent.bar, {5, 20});
    EXPECT_TRUE(parent.bar->IsHot(kScrollThumb));
    tk::MouseMove(parent.bar, {5, 198});
    EXPECT_FALSE(parent.bar->IsHot(kScrollThumb));
    EXPECT_TRUE(parent.bar->IsHot(kScrollSecondArrow));
    tk::MouseLeave(parent.bar);
    EXPECT_FALSE(parent.bar->IsHot(kScrollSecondArrow));
}

TEST_F(SkinScrollBarTest, MissingSkinFilesLeaveOnlyTheBackground) {
    parent.bar->SetScrollBarSkin("/none/a.png", "", "/none/b.png", "", "/none/c.png", "",
                                 "/none/d.png", QColor(10, 200, 30));
    const QImage shot = tk::Grab(parent.bar);
    // One pixel each in the first arrow, the thumb, the track and the second arrow.
    for (int y : {1, 20, 100, 198}) {
        EXPECT_EQ(tk::PixelAt(shot, {5, y}), QColor(10, 200, 30)) << y;
    }
}

TEST_F(SkinScrollBarTest, ScrollInfoIsKeptConsistent) {
    // A page of 500 is cut to the 100 positions there are, which leaves a range of 0, so position
    // 40 falls back to 0.
    parent.bar->SetScrollInfo(0, 99, 500, 40);
    EXPECT_EQ(parent.bar->GetScrollInfo().page, 100) << "page at most the whole range";
    EXPECT_EQ(parent.bar->GetScrollInfo().position, 0);
    parent.bar->SetScrollInfo(0, 99, 20, 95);
    EXPECT_EQ(parent.bar->GetScrollInfo().position, 80);
    parent.bar->SetScrollInfo(0, 99, 20, -4);
    EXPECT_EQ(parent.bar->GetScrollInfo().position, 0);
}

}  // namespace
