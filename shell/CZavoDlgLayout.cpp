// The main window's layout pass, its minimum sizes, the window manager's states, and the
// hit testing of the title strip and the resize bands.
#include <QGuiApplication>
#include <QScreen>

#include "CPictureButton.h"
#include "CZavoDlg.h"
#include "MainWindowMessages.h"
#include "SkinImage.h"
#include "TrayController.h"

namespace zavo {

// A workArea callback in options_ takes precedence. Otherwise the area is that of the window's own
// screen, or the primary one, less the space the desktop reserves for its bars. With no screen at
// all the starting size at the origin stands in, so callers get a non-empty rectangle here.
QRect CZavoDlg::WorkArea() const {
    if (options_.workArea)
        return options_.workArea();
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, kNormalWidth, kNormalHeight);
}

// Same order of choice as WorkArea, but geometry() covers the whole screen, reserved bars
// included.
QRect CZavoDlg::ScreenArea() const {
    if (options_.screenArea)
        return options_.screenArea();
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    return s ? s->geometry() : QRect(0, 0, kNormalWidth, kNormalHeight);
}

// mode_ and panels_ must hold the new state before this call, because the minimum is computed from
// them. Hiding both panels lowers the minimum width from 1200 to 600; with the old minimum still
// set, Qt would keep the window at 1200.
void CZavoDlg::MoveTopLevel(const QRect& rect) {
    // The minimum of the new state first, so the move is not held at the old one.
    ApplyMinimumSize();
    MoveWindow(rect);
}

void CZavoDlg::ApplyMinimumSize() {
    setMinimumSize(MinimumSize(mode_, panels_));
}

void CZavoDlg::SetWindowManagerState(Qt::WindowState state, bool on) {
    if (!options_.windowManagerStates)
        return;
    // Changes the one flag and keeps the others.
    setWindowState(on ? (windowState() | state) : (windowState() & ~state));
}

void CZavoDlg::Layout() {
    // Computed from the current client size and kept in layout_ before it is applied.
    layout_ = ComputeLayout(mode_, tab_, panels_, width(), height());
    ApplyLayout(layout_);
    update();
}

void CZavoDlg::ApplyLayout(const ShellLayout& l) {
    PlayerPort& player = *ports_.player;
    Window* playerWindow = player.PlayerWindow();
    playerWindow->MoveWindow(l.player);
    playerWindow->ShowWindow(l.playerShown);
    for (PlayerPart part : {PlayerPart::ControlBar, PlayerPart::InfoBar1, PlayerPart::InfoBar2}) {
        player.ShowPart(part, l.playerShown);
    }
    player.ShowPart(PlayerPart::RightToggle, l.rightToggleShown);
    player.ShowPart(PlayerPart::LeftToggle, l.leftToggleShown);
    // ComputeLayout leaves bannerShown false in Normal mode, so that branch passes true itself
    // instead of reading the flag.
    const bool normal = mode_ == ShellMode::Normal;
    if (!normal) {
        player.ShowBanner(l.bannerShown);
    } else {
        // Back from the mini window the banner shows again, as at the start.
        player.ShowBanner(true);
        player.HidePauseWindow();
    }

    Window* panel = ports_.libraryPanel->PanelWindow();
    Window* info = ports_.infoPage->PageWindow();
    Window* guide = ports_.liveGuide->GuideWindow();
    Window* recommend = ports_.recommendPage->PageWindow();
    Window* library = ports_.libraryPage->PageWindow();
    // In the other modes ComputeLayout returns before it fills these rectangles. Moving to them
    // would collapse the windows to nothing, so they keep their last place and are just hidden by
    // the flags below.
    if (normal) {
        panel->MoveWindow(l.libraryPanel);
        info->MoveWindow(l.infoPage);
        guide->MoveWindow(l.pages);
        recommend->MoveWindow(l.pages);
        library->MoveWindow(l.pages);
    }
    panel->ShowWindow(l.libraryPanelShown);
    info->ShowWindow(l.infoPageShown);
    guide->ShowWindow(l.liveGuideShown);
    recommend->ShowWindow(l.recommendShown);
    library->ShowWindow(l.libraryPageShown);
    if (normal)
        ports_.liveGuide->ReloadCategory(1);

    // The two top-most buttons share one rectangle; topMost_ decides below which of the pair
    // shows.
    const std::pair<int, QRect> titleButtons[] = {
        {kIdButtonClose, l.close},       {kIdButtonMaximise, l.maximise},
        {kIdButtonMinimise, l.minimise}, {kIdButtonBothPanels, l.bothPanels},
        {kIdButtonTopMostOn, l.topMost}, {kIdButtonTopMostOff, l.topMost},
    };
    for (const auto& [id, rect] : titleButtons) {
        CPictureButton* b = Button(id);
        b->MoveWindow(rect);
        bool shown = l.titleButtonsShown;
        if (id == kIdButtonTopMostOn)
            shown = shown && !topMost_;
        if (id == kIdButtonTopMostOff)
            shown = shown && topMost_;
        b->ShowWindow(shown);
    }
    CPictureButton* logo = Button(kIdButtonLogo);
    const QSize logoSize = LogicalSize(logo_);
    // Centred vertically in the 33-pixel strip: a logo 21 high lands at y = 6.
    logo->MoveWindow(5, (kTitleStripHeight - logoSize.height()) / 2, logoSize.width(),
                     logoSize.height());
    logo->ShowWindow(l.titleButtonsShown);
    // This pass can hide the mini button but does not show it.
    if (!l.titleButtonsShown)
        Button(kIdButtonMini)->ShowWindow(false);

    const std::pair<int, QRect> footer[] = {{kIdButtonCheckUpdate, l.checkUpdate},
                                            {kIdButtonMicroblog, l.microblog},
                                            {kIdButtonFeedback, l.feedback}};
    for (const auto& [id, rect] : footer) {
        CPictureButton* b = Button(id);
        // Keep matches neither branch, so the buttons stay as the previous pass left them.
        if (l.footer == ShellLayout::FooterButtons::Show) {
            b->MoveWindow(rect);
            b->ShowWindow(true);
        } else if (l.footer == ShellLayout::FooterButtons::Hide) {
            b->ShowWindow(false);
        }
    }
    // The first showing of the library page loads it. The flag is set before Navigate, so a layout
    // pass started from within that call does not navigate again.
    if (l.libraryPageShown && !libraryPageNavigated_) {
        libraryPageNavigated_ = true;
        ports_.libraryPage->Navigate(PortalUrl(QStringLiteral("/client/list")));
    }
    // A page that failed to load tries again when it is shown.
    for (PagePort* page : {ports_.recommendPage, ports_.libraryPage, ports_.infoPage}) {
        // isVisibleTo ignores whether the main window itself is on screen, so the test also holds
        // while that is hidden.
        if (page->PageWindow()->isVisibleTo(this) && page->LoadFailed())
            page->Reload();
    }
    ApplyMinimumSize();
}

// ---- Mouse -------------------------------------------------------------------------------

void CZavoDlg::OnMouseMove(WParam, LParam where) {
    // These states offer no edge resizing, so the resize cursors must not appear. OnLeftButtonDown
    // makes the same test before it starts a resize or a drag.
    if (mode_ == ShellMode::FullScreen || mode_ == ShellMode::MiniMaximised || maximised_) {
        SetCursorShape(Cursor::Arrow);
        return;
    }
    const Qt::Edges edges =
        ResizeEdgesAt(XFromLParam(where), YFromLParam(where), width(), height());
    // Corners are compared for equality first, since the single-edge test further down would also
    // match them.
    if (edges == (Qt::TopEdge | Qt::LeftEdge) || edges == (Qt::BottomEdge | Qt::RightEdge)) {
        SetCursorShape(Cursor::SizeNWSE);
    } else if (edges == (Qt::TopEdge | Qt::RightEdge) || edges == (Qt::BottomEdge | Qt::LeftEdge)) {
        SetCursorShape(Cursor::SizeNESW);
    } else if (edges & (Qt::LeftEdge | Qt::RightEdge)) {
        SetCursorShape(Cursor::SizeWE);
    } else if (edges) {
        SetCursorShape(Cursor::SizeNS);
    } else {
        SetCursorShape(Cursor::Arrow);
    }
}

void CZavoDlg::OnLeftButtonDown(WParam, LParam where) {
    const int x = XFromLParam(where);
    const int y = YFromLParam(where);
    const int tab = TabAt(x, y);
    // A press on a tab selects it at once, in every mode, and tab >= 0 later keeps the same press
    // from dragging the window.
    if (tab >= 0)
        SelectTab(tab);
    // Set ahead of the early return, so a click in full screen counts too.
    playerKeys_ = true;
    if (mode_ == ShellMode::FullScreen || mode_ == ShellMode::MiniMaximised || maximised_)
        return;
    const Qt::Edges edges = ResizeEdgesAt(x, y, width(), height());
    // The band wins over the drag. At x = 120, y = 3 the press both selects tab 0 and starts a
    // resize of the top edge.
    if (edges) {
        BeginEdgeResize(edges);
    } else if (tab < 0) {
        BeginCaptionDrag();
    }
}

void CZavoDlg::OnDoubleClick(WParam, LParam where) {
    // Rows 0 to 32 are exactly the title strip, over its whole width.
    if (YFromLParam(where) <= kDoubleClickMaxY)
        OnMaximise();
}

}  // namespace zavo
