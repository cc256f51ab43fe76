/*
 * Pure arithmetic on modes, panel states and rectangles, with no access to widgets. ComputeLayout
 * gives the places and visibility for one pass, and the hit tests use the same constants, so
 * clicks match what is laid out. The move functions take the current panels and window and return
 * the new pair, which the caller has to apply. QRect::right() is left + width - 1, which matters
 * wherever an edge is computed.
 */
#include "MainLayout.h"

namespace zavo {

namespace {

constexpr int kButtonWidth = 24;  // every title button is 24 x 19 at y = 3
constexpr int kButtonHeight = 19;
constexpr int kButtonTop = 3;

// offset runs from the window's right edge to the button's left edge, so 24 is flush right and
// each further button adds 31, its width and a gap of 7.
QRect TitleButton(int right, int offset) {
    return QRect(right - offset, kButtonTop, kButtonWidth, kButtonHeight);
}

}  // namespace

ShellLayout ComputeLayout(ShellMode mode, int tab, PanelState panels, int w, int h) {
    ShellLayout l;
    l.close = TitleButton(w, 24);
    l.maximise = TitleButton(w, 55);
    l.minimise = TitleButton(w, 86);
    l.bothPanels = TitleButton(w, 148);
    l.topMost = TitleButton(w, 117);
    l.checkUpdate = QRect(110, h - 19, 52, 14);
    l.microblog = QRect(180, h - 18, 25, 12);
    l.feedback = QRect(220, h - 18, 25, 12);

    // The player fills the window but for a 2-pixel border. Panel and page rectangles stay null
    // and their flags false, so callers must not move windows to them.
    if (mode != ShellMode::Normal) {
        l.player = QRect(2, 2, w - 4, h - 4);
        l.playerShown = true;
        l.bannerShown = mode != ShellMode::Mini;
        l.footer = ShellLayout::FooterButtons::Hide;
        return l;
    }

    const int top = kTitleStripHeight;
    const int below = h - 35;
    // Ends 21 pixels above the info page to leave room for the footer buttons. At h = 570 the
    // panel covers y 33 to 546, and the update button starts at 551.
    l.libraryPanel = QRect(2, top, 298, h - 56);
    l.infoPage = QRect(w - 300, top, 298, below);
    if (panels.left && panels.right) {
        l.player = QRect(300, top, w - 600, below);
    } else if (panels.left) {
        l.player = QRect(300, top, w - 300, below);
    } else if (panels.right) {
        l.player = QRect(2, top, w - 302, below);
    } else {
        l.player = QRect(2, top, w - 4, below);
    }
    // The right panel plays no part, since the info page shows on tab 1 alone and these pages on
    // the other tabs.
    l.pages = panels.left ? QRect(300, top, w - 302, below) : QRect(2, top, w - 4, below);

    l.recommendShown = tab == 0;
    l.playerShown = tab == 1;
    l.rightToggleShown = tab == 1;
    l.infoPageShown = tab == 1 && panels.right;
    l.liveGuideShown = tab == 2;
    l.libraryPageShown = tab == 3;
    l.libraryPanelShown = panels.left;
    l.leftToggleShown = true;
    l.titleButtonsShown = true;
    // With just the left panel shown, footer keeps its default, Keep.
    if (panels.left && panels.right) {
        l.footer = ShellLayout::FooterButtons::Show;
    } else if (!panels.left) {
        l.footer = ShellLayout::FooterButtons::Hide;
    }
    return l;
}

int TabAt(int x, int y) {
    if (x < kTabLeft || x >= kTabStripRight || y < 0 || y >= kTitleStripHeight)
        return -1;
    // x = 194 gives 84 / 85 = 0 and x = 195 gives 1. The bounds above keep the result within 0 to
    // 3.
    return (x - kTabLeft) / kTabWidth;
}

Qt::Edges ResizeEdgesAt(int x, int y, int w, int h) {
    // Each band is 5 pixels deep: at w = 1200 the right one covers x 1195 to 1199. A corner is
    // where two bands overlap, so it must be tested before the single edges.
    const bool left = x < kResizeBand;
    const bool right = x >= w - kResizeBand;
    const bool top = y < kResizeBand;
    const bool bottom = y >= h - kResizeBand;
    if (top && left)
        return Qt::TopEdge | Qt::LeftEdge;
    if (top && right)
        return Qt::TopEdge | Qt::RightEdge;
    if (bottom && left)
        return Qt::BottomEdge | Qt::LeftEdge;
    if (bottom && right)
        return Qt::BottomEdge | Qt::RightEdge;
    if (left)
        return Qt::LeftEdge;
    if (right)
        return Qt::RightEdge;
    if (top)
        return Qt::TopEdge;
    if (bottom)
        return Qt::BottomEdge;
    return {};
}

QSize MinimumSize(ShellMode mode, PanelState panels) {
    if (mode != ShellMode::Normal)
        return QSize(kMiniWidth, kMiniHeight);
    // 600 with no side panel, 900 with one, 1200 with both.
    int width = 600;
    if (panels.left)
        width += kPanelWidth;
    if (panels.right)
        width += kPanelWidth;
    return QSize(width, kNormalHeight);
}

PanelMove BothPanelsMove(PanelState panels, const QRect& window, const QRect& workArea,
                         bool maximised) {
    PanelMove move{panels, window};
    // One visible panel is enough to make this a hide. Each edge moves in by 300 where its panel
    // was shown, so a window 1200 wide at x = 100 becomes 600 wide at x = 400.
    if (panels.left || panels.right) {
        move.panels = {false, false};
        if (maximised) {
            move.window = workArea;
        } else {
            if (panels.left)
                move.window.setLeft(window.left() + kPanelWidth);
            if (panels.right)
                move.window.setRight(window.right() - kPanelWidth);
        }
    } else {
        move.panels = {true, true};
        // Too narrow to grow on both sides: a 600-wide window needs 1200, so a work area of 1100
        // is taken at its full width. Top and height stay.
        if (workArea.width() < window.width() + 2 * kPanelWidth) {
            move.window.setLeft(workArea.left());
            move.window.setWidth(workArea.width());
        } else {
            move.window.adjust(-kPanelWidth, 0, kPanelWidth, 0);
        }
    }
    return move;
}

// The right edge stays fixed and the left one moves.
PanelMove ToggleLeftMove(PanelState panels, const QRect& window, const QRect& workArea) {
    PanelMove move{panels, window};
    move.panels.left = !panels.left;
    if (panels.left) {
        move.window.setLeft(window.left() + kPanelWidth);
    } else if (workArea.width() < window.width() + kPanelWidth) {
        // Adding 1 makes the width exactly that of the work area: with right() = 1099 and a work
        // area of 1100, left becomes 0.
        move.window.setLeft(window.right() + 1 - workArea.width());
    } else {
        move.window.setLeft(window.left() - kPanelWidth);
    }
    return move;
}

// The mirror of ToggleLeftMove: the left edge stays fixed.
PanelMove ToggleRightMove(PanelState panels, const QRect& window, const QRect& workArea) {
    PanelMove move{panels, window};
    move.panels.right = !panels.right;
    if (panels.right) {
        move.window.setRight(window.right() - kPanelWidth);
    } else if (workArea.width() < window.width() + kPanelWidth) {
        move.window.setWidth(workArea.width());
    } else {
        move.window.setRight(window.right() + kPanelWidth);
    }
    return move;
}

QRect RestoreFromMaximise(const QRect& remembered, PanelState atMaximise, PanelState now) {
    QRect r = remembered;
    // One correction, for the first panel found changed.
    const bool leftChanged = atMaximise.left != now.left;
    const bool rightChanged = atMaximise.right != now.right;
    if (leftChanged || rightChanged) {
        const bool hidden = leftChanged ? !now.left : !now.right;
        r.setRight(r.right() + (hidden ? -kPanelWidth : kPanelWidth));
    }
    // Both panels changed the same way, so the second 300 is added here: showing both while
    // maximised widens the remembered rectangle by 600 in all, at its right edge.
    if (now.left && now.right && !atMaximise.left && !atMaximise.right) {
        r.setRight(r.right() + kPanelWidth);
    } else if (!now.left && !now.right && atMaximise.left && atMaximise.right) {
        r.setRight(r.right() - kPanelWidth);
    }
    return r;
}

QRect InitialMiniRect(const QRect& workArea) {
    // A work area of 1920 x 1040 at the origin gives x = 760, y = 359.
    return QRect(workArea.left() + (workArea.width() - kMiniWidth) / 2,
                 workArea.top() + (workArea.height() - kMiniHeight) / 2, kMiniWidth, kMiniHeight);
}

}  // namespace zavo
