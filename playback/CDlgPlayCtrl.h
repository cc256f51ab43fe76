// The control bar (dialog 145) along the bottom of the player: play/pause,
// stop, next episode, the seek bar, time and status texts, mute (whose column
// opens the volume pop-up), picture settings, mini and normal mode, full
// screen, 15-second seeks and the marquee film. Clicks become player commands
// (to the player's handle) and window commands (to the main window's).
#pragma once

#include <QFont>
#include <QString>
#include <string>

#include "ResponseCache.h"
#include "TextLinks.h"
#include "Window.h"

class CPictureButton;
class QLabel;

namespace zavo {

class CPlayProgressCtrl;

inline constexpr int kIdPlayCtrlPlay = 1031;
inline constexpr int kIdPlayCtrlStop = 1032;
inline constexpr int kIdPlayCtrlMute = 1033;
inline constexpr int kIdPlayCtrlDownload = 1034;  // hidden
inline constexpr int kIdPlayCtrlOpen = 1035;      // hidden
inline constexpr int kIdPlayCtrlForward = 1036;
inline constexpr int kIdPlayCtrlBack = 1037;
inline constexpr int kIdPlayCtrlMini = 1038;
inline constexpr int kIdPlayCtrlNext = 1040;
inline constexpr int kIdPlayCtrlNormal = 1084;
inline constexpr int kIdPlayCtrlSettings = 1023;
inline constexpr int kIdPlayCtrlFullScreen = 1008;
inline constexpr int kIdPlayCtrlTime = 1007;
inline constexpr int kIdPlayCtrlStatus = 1059;
inline constexpr int kIdPlayCtrlTextLink = 1079;  // hidden
inline constexpr int kIdPlayCtrlMarquee = 1103;

inline constexpr int kPlayCtrlHeight = 45;
inline constexpr int kPlayCtrlAlpha = 200;

// What the bar reports to and where its text links come from.
struct PlayCtrlHost {
    WindowHandle player = 0;      // UM_PLAYER_COMMAND, UM_PLAYER_VOLUME_POPUP, wheel
    WindowHandle mainWindow = 0;  // UM_PLAYER_KEYS, UM_WINDOW_COMMAND
    bool marquee = true;          // load and start the marquee film
    std::string textLinkUrl;      // TextLinksUrl() when empty
    std::string textLinkFile;     // TextLinksPath(hour stamp) when empty
};

// The time text's font: the bar's 12-px face, made smaller or narrower where
// that face's digits would not fit "hh:mm:ss/hh:mm:ss" into `width` pixels.
QFont TimeTextFont(int width);

// UI thread only.
class CDlgPlayCtrl : public Window {
    Q_OBJECT
public:
    CDlgPlayCtrl(QWidget* parent, PlayCtrlHost host);
    ~CDlgPlayCtrl() override;

    CPlayProgressCtrl* Progress() const { return progress_; }
    CPictureButton* Button(int id) const;

    // State 1 shows the pause image; the pointer-over image is cleared.
    void SetPlayState(bool pauseImage);
    bool PlayState() const;
    // State 1 shows the muted image.
    void SetMuteState(bool muted);
    bool MuteState() const;
    void SetTimeText(const QString& text);
    QString TimeText() const;
    void SetStatusText(const QString& text);
    QString StatusText() const;
    // Mini layout: the normal-mode button replaces the mini-mode one.
    void SetMiniMode(bool mini);
    bool MiniMode() const;
    // The marquee film 1103.
    void ShowBanner(bool show);
    bool BannerShown() const;

    // The text-link entries loaded so far.
    const TextLinkLists& TextLinkEntries() const { return links_; }
    // Waits for the text-link worker (tests and tools).
    void JoinTextLinks() { textLinks_.Join(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CPictureButton* MakeButton(int id, const QString& tip, const char* normal, const char* second,
                               bool secondIsHover);
    void LayOut();
    void PointerAt(int x, int y);
    void Command(WParam command, LParam argument = 0);

    PlayCtrlHost host_;
    char stamp_[kStampSize] = {};
    CPlayProgressCtrl* progress_ = nullptr;
    QLabel* time_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* textLink_ = nullptr;
    QWidget* marquee_ = nullptr;
    int drawnLength_ = 0;
    TextLinkLists links_;
    TextLinks textLinks_;  // last: its worker stops before the rest goes
};

}  // namespace zavo
