// Messages the main window CZavoDlg receives, with their parameter values, its timers,
// hot keys and the control ids of its children. Senders include this header only.
#pragma once

#include "Messages.h"
#include "RequestQueue.h"  // UM_REQUEST_DONE (907): the request queue's completion notice

// wParam 1 full screen on, 0 off. Sent by the player.
inline constexpr unsigned UM_FULL_SCREEN = zavo::WM_USER + 11;
// wParam points to the sender's record (PlayItem or ChannelItem), lParam its kind
// (kPlayKindChannel / kPlayKindVideo). Sent, never posted: the record stays the sender's
// and is copied before the call returns.
inline constexpr unsigned UM_PLAY = zavo::WM_USER + 17;
// The notification-area icon: wParam icon id, lParam the mouse message (WM_LBUTTONDOWN,
// WM_RBUTTONUP, ...).
inline constexpr unsigned UM_TRAY = zavo::WM_USER + 18;
// wParam points to a zero-terminated narrow text (valid during the call), lParam selects the
// counter-page function (kCounter*). Sent.
inline constexpr unsigned UM_COUNTER_CALL = zavo::WM_USER + 19;
// No parameters: show or hide the left or right panel. Sent by the panel toggles.
inline constexpr unsigned UM_TOGGLE_LEFT = zavo::WM_USER + 22;
inline constexpr unsigned UM_TOGGLE_RIGHT = zavo::WM_USER + 23;
// wParam non-zero enables the player's arrow keys, 0 disables them.
inline constexpr unsigned UM_PLAYER_KEYS = zavo::WM_USER + 24;
// wParam a window command (kWindowCommand*); answers 1.
inline constexpr unsigned UM_WINDOW_COMMAND = zavo::WM_USER + 30;
// wParam the content id as a number, lParam the page kind (kInfoPage*); answers 0.
inline constexpr unsigned UM_SHOW_INFO_PAGE = zavo::WM_USER + 31;
// wParam 1 the item ended by itself, 0 the viewer asked.
inline constexpr unsigned UM_SWITCH_END_PANEL = zavo::WM_USER + 33;
// wParam the played time in ms with lParam 0; or wParam 0 with lParam an entry click
// (kUsageClick*).
inline constexpr unsigned UM_USAGE_EVENT = zavo::WM_USER + 35;

// lParam of UM_PLAY.
inline constexpr zavo::LParam kPlayKindChannel = 0;
inline constexpr zavo::LParam kPlayKindVideo = 1;

// lParam of UM_COUNTER_CALL: which counter-page function receives the text.
inline constexpr zavo::LParam kCounterOnlinePlay0 = 0;  // "OnlinePlay0"
inline constexpr zavo::LParam kCounterOnlinePlay1 = 1;  // "OnlinePlay1"
inline constexpr zavo::LParam kCounterLineMonitor = 3;  // "LineMonitor"
inline constexpr zavo::LParam kCounterPlayTime = 4;     // "PlayTime"

// wParam of UM_WINDOW_COMMAND.
inline constexpr zavo::WParam kWindowCommandClose = 0;         // the close button
inline constexpr zavo::WParam kWindowCommandMiniMaximise = 1;  // mini <-> mini maximised
inline constexpr zavo::WParam kWindowCommandMinimise = 2;
inline constexpr zavo::WParam kWindowCommandLeaveFullScreenKey = 3;  // drop key 1001, then mini
inline constexpr zavo::WParam kWindowCommandMini = 4;                // the mini button
inline constexpr zavo::WParam kWindowCommandTopMostOn = 5;
inline constexpr zavo::WParam kWindowCommandTopMostOff = 6;

// lParam of UM_SHOW_INFO_PAGE.
inline constexpr zavo::LParam kInfoPageVideo = 0;
inline constexpr zavo::LParam kInfoPageLive = 1;
inline constexpr zavo::LParam kInfoPageDefault = 2;

// lParam of UM_USAGE_EVENT (wParam 0): the entry that was clicked.
inline constexpr zavo::LParam kUsagePlayTime = 0;       // wParam carries the played ms
inline constexpr zavo::LParam kUsageClickList1 = 1;     // library panel, "列表" _1_1
inline constexpr zavo::LParam kUsageClickList2 = 2;     // library panel, "列表" _2_1
inline constexpr zavo::LParam kUsageClickSearch = 3;    // library panel search, "搜索"
inline constexpr zavo::LParam kUsageClickPage = 4;      // page windows, "推荐"
inline constexpr zavo::LParam kUsageClickCarousel = 5;  // player carousel, "播放器" _1_1
inline constexpr zavo::LParam kUsageClickEndPanel = 6;  // end-of-play panel, "播放器" _1_2
inline constexpr zavo::LParam kUsageClickLive = 7;      // live guide, "直播"

// Timers of the main window.
inline constexpr unsigned kTimerSettingsOpen = 2;      // 100 ms while the settings dialog runs
inline constexpr unsigned kTimerPopupAd = 22;          // popup advertisement, repeating
inline constexpr unsigned kTimerFirstMiniPopup = 23;   // first mini popup, once
inline constexpr unsigned kTimerLaterMiniPopups = 24;  // later mini popups, repeating
inline constexpr unsigned kTimerStartupPages = 30;     // polls the first page while it loads
inline constexpr int kSettingsOpenTimerMs = 100;

// Full-screen keys (taken from the program's own keyboard input in mode 2).
inline constexpr int kHotKeyEscape = 1001;
inline constexpr int kHotKeyLeft = 1002;
inline constexpr int kHotKeyUp = 1003;
inline constexpr int kHotKeyRight = 1004;
inline constexpr int kHotKeyDown = 1005;

// Dialog resources the main window's children are created from (their control ids here).
inline constexpr int kIdLibraryPanel = 130;
inline constexpr int kIdPlayer = 132;
inline constexpr int kIdLiveGuide = 166;
inline constexpr int kIdPageWindow = 171;  // info page, recommend page and library page
inline constexpr int kIdPushWindow = 149;
inline constexpr int kIdPopupAd = 176;
inline constexpr int kIdMiniPopup = 177;
inline constexpr int kIdCounterPage = 1056;  // the hidden counter browser

// Title buttons.
inline constexpr int kIdButtonClose = 1005;
inline constexpr int kIdButtonMinimise = 1006;
inline constexpr int kIdButtonMaximise = 1007;
inline constexpr int kIdButtonLogo = 1008;
inline constexpr int kIdButtonMini = 1009;
inline constexpr int kIdButtonCheckUpdate = 1060;
inline constexpr int kIdButtonFeedback = 1063;
inline constexpr int kIdButtonMicroblog = 1064;
inline constexpr int kIdButtonTopMostOn = 1085;
inline constexpr int kIdButtonTopMostOff = 1087;
inline constexpr int kIdButtonBothPanels = 1101;

// The panel toggles' buttons (children of the player's CDlgExtendLeft / CDlgExtendRight).
inline constexpr int kIdToggleLeftButton = 1061;
inline constexpr int kIdToggleRightButton = 1062;

// Notification-area icon id (wParam of UM_TRAY) and the window icon.
inline constexpr int kIdTrayIcon = 153;
inline constexpr int kIdWindowIcon = 128;
