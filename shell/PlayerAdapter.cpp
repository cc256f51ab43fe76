/*
 * Puts the main window's player port in front of a CDlgPlayer. Playback calls go on to the
 * player's PlaybackSession, while calls that show or hide something go to the window's panes,
 * banner or title bar. MakePlayerWindow first fills a PlayerHost with callbacks, then creates the
 * window, its adapter and the desktop media controls, in that order. At exit StopForExit drops the
 * controls before it stops playback.
 */
#include "PlayerAdapter.h"

#include <QObject>
#include <QPointer>

#include "CDlgAD.h"
#include "CDlgPlayer.h"
#include "CDlgTitleBar.h"
#include "CPlayerEngine.h"
#include "CZavoDlg.h"
#include "MainWindowMessages.h"
#include "MediaTypes.h"
#include "MprisPlayerAdapter.h"
#include "PlaybackSession.h"
#include "ServiceSettings.h"
#include "SourceResolver.h"
#include "TrayController.h"
#include "Window.h"

namespace zavo {

namespace {

// The player window owns this object as its QObject parent, so holders of the port must not delete
// it or use it after the window is gone.
class PlayerAdapter : public QObject, public PlayerPort {
public:
    explicit PlayerAdapter(CDlgPlayer* player) : QObject(player), player_(player) {}

    Window* PlayerWindow() override { return player_; }
    void PlayChannel(const ChannelItem& channel) override { Session().PlayChannel(channel); }
    void PlayVideo(const PlayItem& video) override { Session().PlayVideo(video); }
    // The port knows the kinds 0, 1 and 2, so an item opened by address is reported as a video.
    int ItemKind() const override {
        const int kind = player_->Session().ItemKind();
        return kind == kItemAddress ? kItemVideo : kind;
    }
    // Acts on false alone; true leaves the pause overlay as it is.
    void ShowOverlays(bool show) override {
        if (!show)
            player_->ShowPane(PlayerPane::PauseOverlay, false);
    }
    void HidePauseWindow() override { player_->ShowPane(PlayerPane::PauseOverlay, false); }
    void SetPauseOverlayAllowed(bool allowed) override { Session().SetShowPauseOverlay(allowed); }
    void Pause() override { Session().SetPaused(true); }
    void Resume() override { Session().SetPaused(false); }
    bool IsPaused() const override { return player_->Engine().GetState() == kPlayerPaused; }
    // The title bar's buttons follow the main window's mode, the control bar swaps its
    // mini and normal buttons.
    void SetMini(bool mini) override {
        player_->TitleBar()->SetMainMode(mini ? 1 : 0);
        player_->SetMiniMode(mini);
    }
    bool IsFullScreen() const override { return player_->Session().IsFullScreen(); }
    // The session is switched by a toggle, so without the check a call in windowed mode would
    // enter full screen.
    void LeaveFullScreen() override {
        if (Session().IsFullScreen())
            Session().ToggleFullScreen();
    }
    bool IsPartVisible(PlayerPart part) const override {
        return player_->IsPaneVisible(PaneOf(part));
    }
    void ShowPart(PlayerPart part, bool show) override { player_->ShowPane(PaneOf(part), show); }
    void ShowBanner(bool show) override { player_->ShowBanner(show); }
    void SetToggleDirection(bool odd) override { player_->SetToggleDirection(odd); }
    void SetTopMostShown(bool topMost) override { player_->TitleBar()->SetTopMost(topMost); }
    // The pane is chosen from the item kind at the time of the call, when hiding too. Anything
    // that is not a live channel, an address item included, gets EndPanel.
    void ShowEndPanel(bool show) override {
        const bool live = Session().ItemKind() == kItemLiveChannel;
        player_->ShowPane(live ? PlayerPane::Carousel : PlayerPane::EndPanel, show);
    }
    void SeekBack() override { Session().SeekRelative(false); }
    void SeekForward15() override { Session().SeekRelative(true); }
    void VolumeUp() override { player_->StepVolume(true); }
    void VolumeDown() override { player_->StepVolume(false); }
    void StopForExit() override {
        // The desktop's controls go first: nothing reaches a player on its way out.
        delete mediaControls_;
        Session().StopPlayback(true, false);
    }

    // No bus, or the name taken by another ZavoTV: the player works on without.
    void StartMediaControls(Window* mainWindow, const QDBusConnection& bus) {
        mediaControls_ = new MprisPlayerAdapter(player_, bus);
        // The hooks hold a guarded pointer, so a desktop request that comes after the main window
        // is destroyed does nothing.
        QPointer<Window> main(mainWindow);
        mediaControls_->SetRaiseHook([main] {
            if (main)
                main->SendMessage(UM_TRAY, kIdTrayIcon, WM_LBUTTONDOWN);
        });
        // The cast gives null both for a destroyed window and for a main window that is not a
        // CZavoDlg; Quit is then ignored.
        mediaControls_->SetQuitHook([main] {
            if (auto* dialog = qobject_cast<CZavoDlg*>(main.data()))
                dialog->Tray().OnMenuExit();
        });
        // Both hooks are set before Start, so they are in place once the controls are reachable.
        // After a failed start the delete clears the QPointer, and StopForExit later deletes null,
        // which is harmless.
        if (!mediaControls_->Start())
            delete mediaControls_;
    }

private:
    // Not const, so the const queries above reach the session through player_ directly.
    PlaybackSession& Session() { return player_->Session(); }
    // The names differ between the two enums: InfoBar2 is the TitleBar pane. The final return
    // serves a value outside the enumerators.
    static PlayerPane PaneOf(PlayerPart part) {
        switch (part) {
            case PlayerPart::LeftToggle:
                return PlayerPane::ExtendLeft;
            case PlayerPart::RightToggle:
                return PlayerPane::ExtendRight;
            case PlayerPart::ControlBar:
                return PlayerPane::ControlBar;
            case PlayerPart::InfoBar1:
                return PlayerPane::InfoBar;
            case PlayerPart::InfoBar2:
                return PlayerPane::TitleBar;
        }
        return PlayerPane::ControlBar;
    }

    CDlgPlayer* player_;
    // A child of the player; null once released or when it could not start.
    QPointer<MprisPlayerAdapter> mediaControls_;
};

// Uses the child's own hidden flag, not isVisible, so an open panel still counts as open while the
// main window is hidden. A missing child counts as closed.
bool ChildShown(Window* parent, int id) {
    const QWidget* child = parent->GetDlgItem(id);
    return child && !child->isHidden();
}

}  // namespace

PlayerPort* MakePlayerWindow(Window* mainWindow, const QDBusConnection& bus) {
    PlayerHost host;
    host.mainWindow = mainWindow->Handle();
    // The handle is taken once, here, so the library panel must exist before the player is made;
    // otherwise host.library keeps its default.
    if (const auto* library = dynamic_cast<Window*>(mainWindow->GetDlgItem(kIdLibraryPanel)))
        host.library = library->Handle();
    // The panel callbacks look the child up at each call, so they also find panels made after the
    // player.
    host.leftPanelOpen = [mainWindow] { return ChildShown(mainWindow, kIdLibraryPanel); };
    host.rightPanelOpen = [mainWindow] { return ChildShown(mainWindow, kIdPageWindow); };
    host.mainPanelOpen = [mainWindow] {
        return ChildShown(mainWindow, kIdLibraryPanel) || ChildShown(mainWindow, kIdPageWindow);
    };
    // The settings are read when an advertisement is made, not when the player window is.
    host.makeAdvertisement = [](Window* player) -> PrerollPort* {
        const ServiceSettings& settings = Settings();
        return new CDlgAD(player, QString::fromStdString(settings.adPlayerUrl),
                          settings.clientApiHost);
    };
    auto* port = new PlayerAdapter(new CDlgPlayer(mainWindow, host));
    port->StartMediaControls(mainWindow, bus);
    return port;
}

}  // namespace zavo
