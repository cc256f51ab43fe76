/*
 * Feeds window sizes, modes and panel states to the layout functions and compares the rectangles
 * and flags they return, without making a window. The expected numbers share one geometry: a side
 * panel is worth 300 pixels of width, the strip at the top takes 33, and 2 pixels stay free at the
 * outer edges. Tests of moves pass one result into the next call to show that hiding and showing
 * undo each other.
 */
#include "MainLayout.h"

#include <gtest/gtest.h>

namespace zavo {
namespace {

constexpr int kW = 1200;
constexpr int kH = 570;

// The panels are given as {left, right}. player and pages are the expected rectangles for that
// state: player makes room for both side panels, pages for the left one only.
struct LayoutCase {
    PanelState panels;
    QRect player;
    QRect pages;
};

class NormalLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(NormalLayoutTest, PlacesThePlayerAndPagesByThePanels) {
    const LayoutCase& c = GetParam();
    const ShellLayout l = ComputeLayout(ShellMode::Normal, 1, c.panels, kW, kH);
    EXPECT_EQ(l.player, c.player);
    EXPECT_EQ(l.pages, c.pages);
    // The side panels keep their rectangles even while hidden; only their Shown flags follow the
    // state. The left one is 21 pixels shorter than the right one (514 against 535) and ends at
    // 547, above the footer buttons that start at 551.
    EXPECT_EQ(l.libraryPanel, QRect(2, 33, 298, kH - 56));
    EXPECT_EQ(l.infoPage, QRect(kW - 300, 33, 298, kH - 35));
    EXPECT_EQ(l.libraryPanelShown, c.panels.left);
    EXPECT_EQ(l.infoPageShown, c.panels.right);
    EXPECT_TRUE(l.playerShown);
    EXPECT_TRUE(l.titleButtonsShown);
}

// With both panels the player spans 300 to 900, where the info page starts. Hiding the right panel
// widens it to 1200 - 300 = 900, up to the window's edge, while the pages end at 1198 in every
// case.
INSTANTIATE_TEST_SUITE_P(
    Panels, NormalLayoutTest,
    ::testing::Values(
        LayoutCase{
            {true, true}, QRect(300, 33, kW - 600, kH - 35), QRect(300, 33, kW - 302, kH - 35)},
        LayoutCase{
            {true, false}, QRect(300, 33, kW - 300, kH - 35), QRect(300, 33, kW - 302, kH - 35)},
        LayoutCase{{false, true}, QRect(2, 33, kW - 302, kH - 35), QRect(2, 33, kW - 4, kH - 35)},
        LayoutCase{{false, false}, QRect(2, 33, kW - 4, kH - 35), QRect(2, 33, kW - 4, kH - 35)}));

// The info page needs both tab 1 and its panel state: the right panel is on for all four tabs
// here, yet it shows on one. The left panel and its toggle do not depend on the tab.
TEST(MainLayoutTest, EachTabShowsItsOwnChild) {
    for (int tab = 0; tab < 4; ++tab) {
        const ShellLayout l = ComputeLayout(ShellMode::Normal, tab, {true, true}, kW, kH);
        EXPECT_EQ(l.recommendShown, tab == 0) << tab;
        EXPECT_EQ(l.playerShown, tab == 1) << tab;
        EXPECT_EQ(l.rightToggleShown, tab == 1) << tab;
        EXPECT_EQ(l.infoPageShown, tab == 1) << tab;
        EXPECT_EQ(l.liveGuideShown, tab == 2) << tab;
        EXPECT_EQ(l.libraryPageShown, tab == 3) << tab;
        EXPECT_TRUE(l.leftToggleShown) << tab;
        EXPECT_TRUE(l.libraryPanelShown) << tab;
    }
}

TEST(MainLayoutTest, OtherModesGiveThePlayerTheWholeWindow) {
    const struct {
        ShellMode mode;
        bool banner;
    } cases[] = {
        {ShellMode::Mini, false}, {ShellMode::FullScreen, true}, {ShellMode::MiniMaximised, true}};
    for (const auto& c : cases) {
        // Tab 0 would hide the player in Normal mode, so this also shows that the tab has no say
        // in the other modes. The player is the window less 2 pixels on each side: 400 - 4 = 396
        // and 321 - 4 = 317.
        const ShellLayout l = ComputeLayout(c.mode, 0, {true, true}, 400, 321);
        EXPECT_EQ(l.player, QRect(2, 2, 396, 317));
        EXPECT_TRUE(l.playerShown);
        EXPECT_EQ(l.bannerShown, c.banner);
        EXPECT_FALSE(l.libraryPanelShown || l.infoPageShown || l.recommendShown ||
                     l.liveGuideShown || l.libraryPageShown || l.leftToggleShown ||
                     l.titleButtonsShown);
        EXPECT_EQ(l.footer, ShellLayout::FooterButtons::Hide);
    }
}

TEST(MainLayoutTest, TitleButtonsFollowTheRightEdge) {
    const ShellLayout l = ComputeLayout(ShellMode::Normal, 0, {true, true}, kW, kH);
    // The buttons are 24 wide and placed every 31 pixels from the right edge: 24, 55, 86, 117,
    // 148. The footer buttons hang on the bottom edge instead and keep a fixed x.
    EXPECT_EQ(l.close, QRect(kW - 24, 3, 24, 19));
    EXPECT_EQ(l.maximise, QRect(kW - 55, 3, 24, 19));
    EXPECT_EQ(l.minimise, QRect(kW - 86, 3, 24, 19));
    EXPECT_EQ(l.topMost, QRect(kW - 117, 3, 24, 19));
    EXPECT_EQ(l.bothPanels, QRect(kW - 148, 3, 24, 19));
    EXPECT_EQ(l.checkUpdate, QRect(110, kH - 19, 52, 14));
    EXPECT_EQ(l.microblog, QRect(180, kH - 18, 25, 12));
    EXPECT_EQ(l.feedback, QRect(220, kH - 18, 25, 12));
    EXPECT_EQ(l.footer, ShellLayout::FooterButtons::Show);
    // The footer has three answers: a hidden left panel gives Hide, both panels give Show, and a
    // hidden right panel alone gives Keep.
    EXPECT_EQ(ComputeLayout(ShellMode::Normal, 0, {false, true}, kW, kH).footer,
              ShellLayout::FooterButtons::Hide);
    EXPECT_EQ(ComputeLayout(ShellMode::Normal, 0, {true, false}, kW, kH).footer,
              ShellLayout::FooterButtons::Keep);
}

// Each tab is 85 pixels wide from x = 110, so 194 is the last of tab 0, 195 the first of tab 1 and
// 449 the last of tab 3. Rows 0 to 32 count; elsewhere the answer is -1.
TEST(MainLayoutTest, TabHitCoversOnlyTheFourTabs) {
    const struct {
        int x, y, tab;
    } cases[] = {{110, 10, 0},  {194, 10, 0},  {195, 10, 1},  {280, 10, 2},
                 {365, 0, 3},   {449, 32, 3},  {450, 10, -1}, {455, 10, -1},
                 {109, 10, -1}, {200, 33, -1}, {200, -1, -1}};
    for (const auto& c : cases) EXPECT_EQ(TabAt(c.x, c.y), c.tab) << c.x << "," << c.y;
}

// The band is 5 pixels deep: 0 to 4 and kW - 5 to kW - 1 hit, 5 does not. A point in two bands
// must give both edges, or a corner could be dragged in one direction only.
TEST(MainLayoutTest, ResizeBandsTakeCornersFirst) {
    const struct {
        int x, y;
        Qt::Edges edges;
    } cases[] = {
        {0, 0, Qt::TopEdge | Qt::LeftEdge},
        {kW - 1, 0, Qt::TopEdge | Qt::RightEdge},
        {4, kH - 1, Qt::BottomEdge | Qt::LeftEdge},
        {kW - 5, kH - 5, Qt::BottomEdge | Qt::RightEdge},
        {2, 300, Qt::LeftEdge},
        {kW - 3, 300, Qt::RightEdge},
        {600, 4, Qt::TopEdge},
        {600, kH - 2, Qt::BottomEdge},
        {5, 5, {}},
        {600, 300, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ResizeEdgesAt(c.x, c.y, kW, kH), c.edges) << c.x << "," << c.y;
    }
}

// In Normal mode the width is 600 plus 300 for each shown panel. The other modes ignore the
// panels.
TEST(MainLayoutTest, MinimumSizesByModeAndPanels) {
    const struct {
        ShellMode mode;
        PanelState panels;
        QSize size;
    } cases[] = {
        {ShellMode::Normal, {true, true}, {1200, 570}},
        {ShellMode::Normal, {true, false}, {900, 570}},
        {ShellMode::Normal, {false, true}, {900, 570}},
        {ShellMode::Normal, {false, false}, {600, 570}},
        {ShellMode::Mini, {true, true}, {400, 321}},
        {ShellMode::FullScreen, {false, true}, {400, 321}},
        {ShellMode::MiniMaximised, {true, true}, {400, 321}},
    };
    for (const auto& c : cases) EXPECT_EQ(MinimumSize(c.mode, c.panels), c.size);
}

// Hiding both moves the left edge in by 300 (360 to 660) and takes 600 off the width, so the
// middle of the window stays where it was.
TEST(MainLayoutTest, BothPanelsTwiceRestoresTheStartingRectangle) {
    const QRect work(0, 0, 1920, 1040);
    const QRect start(360, 235, 1200, 570);
    const PanelMove hidden = BothPanelsMove({true, true}, start, work, false);
    EXPECT_EQ(hidden.panels, (PanelState{false, false}));
    EXPECT_EQ(hidden.window, QRect(660, 235, 600, 570));
    const PanelMove shown = BothPanelsMove(hidden.panels, hidden.window, work, false);
    EXPECT_EQ(shown.panels, (PanelState{true, true}));
    EXPECT_EQ(shown.window, start);
}

TEST(MainLayoutTest, BothPanelsOnANarrowWorkAreaSpanIt) {
    const QRect work(0, 0, 1000, 700);
    // Growing by 300 on each side would start at 100 - 300 = -200 and be 1200 wide, more than the
    // 1000 there is. The window takes x = 0 and the full width; its top and height do not change.
    const PanelMove shown = BothPanelsMove({false, false}, QRect(100, 50, 600, 570), work, false);
    EXPECT_EQ(shown.window, QRect(0, 50, 1000, 570));
    // Maximised, hiding both takes the work area.
    EXPECT_EQ(BothPanelsMove({true, false}, QRect(5, 5, 900, 570), work, true).window, work);
    // Only the shown side moves.
    EXPECT_EQ(
        BothPanelsMove({false, true}, QRect(0, 0, 900, 570), QRect(0, 0, 1920, 1080), false).window,
        QRect(0, 0, 600, 570));
}

TEST(MainLayoutTest, PanelTogglesMoveTheirEdge) {
    const QRect work(0, 0, 1920, 1040);
    const QRect start(400, 100, 1200, 570);
    // The left toggle keeps the right edge at 1600 and moves x from 400 to 700; the right toggle
    // keeps x and changes only the width.
    PanelMove m = ToggleLeftMove({true, true}, start, work);
    EXPECT_EQ(m.panels, (PanelState{false, true}));
    EXPECT_EQ(m.window, QRect(700, 100, 900, 570));
    m = ToggleLeftMove(m.panels, m.window, work);
    EXPECT_EQ(m.window, start);
    m = ToggleRightMove({true, true}, start, work);
    EXPECT_EQ(m.window, QRect(400, 100, 900, 570));
    m = ToggleRightMove(m.panels, m.window, work);
    EXPECT_EQ(m.window, start);
    // Too narrow for 300 more: the window takes the work area's width.
    const QRect narrow(0, 0, 1100, 700);
    EXPECT_EQ(ToggleLeftMove({false, true}, QRect(200, 0, 900, 570), narrow).window,
              QRect(0, 0, 1100, 570));
    EXPECT_EQ(ToggleRightMove({true, false}, QRect(0, 0, 900, 570), narrow).window,
              QRect(0, 0, 1100, 570));
}

// Each correction is 300 pixels of width, taken from the panels at the time of maximising against
// those of now. The position must not change, even when the left panel is the one that differs.
TEST(MainLayoutTest, MaximiseCorrectionsFollowThePanelsThatChanged) {
    const QRect r(100, 100, 1200, 570);
    const struct {
        PanelState atMaximise, now;
        int width;
    } cases[] = {
        {{true, true}, {true, true}, 1200},  // nothing changed
        {{true, true}, {false, true}, 900},  // one hidden
        {{true, true}, {true, false}, 900},   {{false, true}, {true, true}, 1500},  // one shown
        {{true, true}, {false, false}, 600},   // both hidden: one correction and one more
        {{false, false}, {true, true}, 1800},  // both shown
        {{true, false}, {false, true}, 900},   // first difference decides: left was hidden
    };
    for (const auto& c : cases) {
        const QRect back = RestoreFromMaximise(r, c.atMaximise, c.now);
        EXPECT_EQ(back.topLeft(), r.topLeft());
        EXPECT_EQ(back.width(), c.width);
    }
}

// An odd remainder is rounded down: (1040 - 321) / 2 = 359.5 gives 359. The second work area
// starts at x = 1920, and that offset must be added: 1920 + (1280 - 400) / 2 = 2360.
TEST(MainLayoutTest, MiniRectangleIsCentredInTheWorkArea) {
    EXPECT_EQ(InitialMiniRect(QRect(0, 0, 1920, 1040)), QRect(760, 359, 400, 321));
    EXPECT_EQ(InitialMiniRect(QRect(1920, 0, 1280, 1000)), QRect(2360, 339, 400, 321));
}

}  // namespace
}  // namespace zavo
