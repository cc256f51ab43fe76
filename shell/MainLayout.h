// The geometry of the main window, without widgets: where each child lies in every mode,
// the tab strip's hit test, the resizing bands, the minimum sizes and the window moves of
// the panel, maximise and full-screen commands. CZavoDlg applies what these compute.
#pragma once

#include <QRect>
#include <QSize>

namespace zavo {

enum class ShellMode { Normal = 0, Mini = 1, FullScreen = 2, MiniMaximised = 3 };

inline constexpr int kTitleStripHeight = 33;
inline constexpr int kPanelWidth = 300;  // each side panel, and every panel move
inline constexpr int kResizeBand = 5;    // the resizing band along each edge
inline constexpr int kTabCount = 4;
inline constexpr int kTabLeft = 110;  // tab i covers [110 + 85 i, 195 + 85 i)
inline constexpr int kTabWidth = 85;
inline constexpr int kTabStripRight = kTabLeft + kTabCount * kTabWidth;  // 450, excluded
inline constexpr int kNormalWidth = 1200;  // the size the window starts with
inline constexpr int kNormalHeight = 570;
inline constexpr int kMiniWidth = 400;  // the mini layout and every other mode's minimum
inline constexpr int kMiniHeight = 321;
inline constexpr int kDoubleClickMaxY = 32;  // a double click at y <= 32 maximises

// Where the children of the main window go and which of them show, for one layout pass.
struct ShellLayout {
    QRect libraryPanel, player, infoPage, pages;  // pages: live guide, recommend, library page
    bool libraryPanelShown = false;
    bool playerShown = false;  // with the control bar and both information bars
    bool infoPageShown = false;
    bool recommendShown = false;
    bool liveGuideShown = false;
    bool libraryPageShown = false;
    bool leftToggleShown = false;
    bool rightToggleShown = false;
    bool titleButtonsShown = false;
    bool bannerShown = false;  // the control bar's banner (modes 2 and 3)
    // The three buttons under the library panel (check update, microblog, feedback).
    enum class FooterButtons { Show, Hide, Keep } footer = FooterButtons::Keep;
    QRect close, maximise, minimise, bothPanels, topMost;
    QRect checkUpdate, microblog, feedback;
};

struct PanelState {
    bool left = true;
    bool right = true;
    bool operator==(const PanelState&) const = default;
};

ShellLayout ComputeLayout(ShellMode mode, int tab, PanelState panels, int width, int height);

// The tab under a client point of the strip, or -1.
int TabAt(int x, int y);

// Which resizing band a client point lies in (corners first, then left, right, top,
// bottom); empty for the rest of the window, which drags it.
Qt::Edges ResizeEdgesAt(int x, int y, int width, int height);

QSize MinimumSize(ShellMode mode, PanelState panels);

// The both-panels button: the new panel state and window rectangle. maximised: the window
// was maximised by the maximise button (it then takes the work area when hiding).
struct PanelMove {
    PanelState panels;
    QRect window;
};
PanelMove BothPanelsMove(PanelState panels, const QRect& window, const QRect& workArea,
                         bool maximised);
// UM_TOGGLE_LEFT / UM_TOGGLE_RIGHT.
PanelMove ToggleLeftMove(PanelState panels, const QRect& window, const QRect& workArea);
PanelMove ToggleRightMove(PanelState panels, const QRect& window, const QRect& workArea);

// Leaving the maximised state: the remembered rectangle corrected by the panels that changed
// while maximised.
QRect RestoreFromMaximise(const QRect& remembered, PanelState atMaximise, PanelState now);

// The mini rectangle the window starts with: 400 x 321 centred in the work area.
QRect InitialMiniRect(const QRect& workArea);

}  // namespace zavo
