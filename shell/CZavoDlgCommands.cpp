// The main window's commands: the title buttons, the panel toggles, the mini, maximised and
// full-screen modes with their keys, top-most, the update client, the web site and settings.
#include <QApplication>
#include <QKeyEvent>

#include "CPictureButton.h"
#include "CZavoDlg.h"
#include "Folders.h"
#include "MainWindowMessages.h"
#include "ProgramEnvironment.h"
#include "ShellOpen.h"
#include "StatisticsPort.h"
#include "TrayController.h"

namespace zavo {

void CZavoDlg::FilterFullScreenKeys(bool on) {
    if (on == keysFiltered_ || !qApp)
        return;
    keysFiltered_ = on;
    if (on) {
        qApp->installEventFilter(this);
    } else {
        qApp->removeEventFilter(this);
    }
}

bool CZavoDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || mode_ != ShellMode::FullScreen) {
        return Dialog::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    int id = 0;
    switch (key->key()) {
        case Qt::Key_Escape:
            id = kHotKeyEscape;
            break;
        case Qt::Key_Left:
            id = kHotKeyLeft;
            break;
        case Qt::Key_Up:
            id = kHotKeyUp;
            break;
        case Qt::Key_Right:
            id = kHotKeyRight;
            break;
        case Qt::Key_Down:
            id = kHotKeyDown;
            break;
        default:
            return Dialog::eventFilter(watched, event);
    }
    // One press, one action: the event reaches one receiver only, and held keys repeat none.
    if (!key->isAutoRepeat())
        tray_->OnHotKey(id);
    return true;
}

// ---- Commands ----------------------------------------------------------------------------

LResult CZavoDlg::OnWindowCommand(WParam command, LParam) {
    switch (command) {
        case kWindowCommandClose:
            tray_->OnCloseButton();
            break;
        case kWindowCommandMiniMaximise:
            OnMiniMaximise();
            break;
        case kWindowCommandMinimise:
            OnMinimise();
            break;
        case kWindowCommandLeaveFullScreenKey:
        case kWindowCommandMini:
            OnMiniButton();
            break;
        case kWindowCommandTopMostOn:
            OnTopMost(true);
            break;
        case kWindowCommandTopMostOff:
            OnTopMost(false);
            break;
        default:
            break;
    }
    return 1;
}

void CZavoDlg::OnMinimise() {
    Window* player = ports_.player->PlayerWindow();
    if (player->isVisible())
        player->ShowWindow(false);
    showMinimized();
    stats_->SendAccess();
}

void CZavoDlg::OnMaximise() {
    if (!maximised_) {
        maximiseReturnRect_ = GetWindowRect();
        panelsAtMaximise_ = panels_;
        maximised_ = true;
        SetWindowManagerState(Qt::WindowMaximized, true);
        MoveTopLevel(WorkArea());
    } else {
        const QRect back = RestoreFromMaximise(maximiseReturnRect_, panelsAtMaximise_, panels_);
        maximised_ = false;
        SetWindowManagerState(Qt::WindowMaximized, false);
        MoveTopLevel(back);
        maximiseReturnRect_ = QRect();
    }
    Layout();
}

void CZavoDlg::OnBothPanels() {
    ++bothPanelPresses_;
    const PanelMove move = BothPanelsMove(panels_, GetWindowRect(), WorkArea(), maximised_);
    panels_ = move.panels;
    ApplyMinimumSize();
    MoveTopLevel(move.window);
    Layout();
    ports_.player->SetToggleDirection(bothPanelPresses_ % 2 == 1);
}

void CZavoDlg::OnToggleLeft() {
    const PanelMove move = ToggleLeftMove(panels_, GetWindowRect(), WorkArea());
    panels_ = move.panels;
    ApplyMinimumSize();
    MoveTopLevel(move.window);
    Layout();
}

void CZavoDlg::OnToggleRight() {
    const PanelMove move = ToggleRightMove(panels_, GetWindowRect(), WorkArea());
    panels_ = move.panels;
    ApplyMinimumSize();
    MoveTopLevel(move.window);
    Layout();
}

void CZavoDlg::OnMiniButton() {
    if (tab_ != 1)
        return;
    switch (mode_) {
        case ShellMode::Normal:
            normalRect_ = GetWindowRect();
            mode_ = ShellMode::Mini;
            MoveTopLevel(miniRect_);
            ports_.player->SetMini(true);
            break;
        case ShellMode::Mini:
            miniRect_ = GetWindowRect();
            mode_ = ShellMode::Normal;
            MoveTopLevel(normalRect_);
            ports_.player->SetMini(false);
            break;
        case ShellMode::FullScreen:
            FilterFullScreenKeys(false);
            mode_ = ShellMode::Mini;
            // Full screen may have come from the normal window: the player turns mini too.
            ports_.player->SetMini(true);
            SetWindowManagerState(Qt::WindowFullScreen, false);
            MoveTopLevel(miniRect_);
            break;
        case ShellMode::MiniMaximised:
            mode_ = ShellMode::Mini;
            SetWindowManagerState(Qt::WindowMaximized, false);
            MoveTopLevel(miniRect_);
            break;
    }
    Layout();
    stats_->SendAccess();
}

void CZavoDlg::OnMiniMaximise() {
    if (mode_ == ShellMode::Mini) {
        miniRect_ = GetWindowRect();
        mode_ = ShellMode::MiniMaximised;
        SetWindowManagerState(Qt::WindowMaximized, true);
        MoveTopLevel(WorkArea());
    } else if (mode_ == ShellMode::MiniMaximised) {
        mode_ = ShellMode::Mini;
        SetWindowManagerState(Qt::WindowMaximized, false);
        MoveTopLevel(miniRect_);
    }
    Layout();
}

LResult CZavoDlg::OnFullScreen(WParam on, LParam) {
    if (on) {
        if (mode_ != ShellMode::FullScreen) {
            modeBeforeFull_ = mode_;
            fullReturnRect_ = GetWindowRect();
        }
        mode_ = ShellMode::FullScreen;
        FilterFullScreenKeys(true);
        SetWindowManagerState(Qt::WindowFullScreen, true);
        MoveTopLevel(ScreenArea());
    } else if (mode_ == ShellMode::FullScreen) {
        FilterFullScreenKeys(false);
        mode_ = modeBeforeFull_;
        SetWindowManagerState(Qt::WindowFullScreen, false);
        MoveTopLevel(fullReturnRect_);
    }
    Layout();
    stats_->SendAccess();
    return 0;
}

void CZavoDlg::OnTopMost(bool on) {
    topMost_ = on;
    SetTopMost(on);
    Button(kIdButtonTopMostOff)->ShowWindow(on && width() != kMiniWidth);
    Button(kIdButtonTopMostOn)->ShowWindow(!on && width() != kMiniWidth);
    ports_.player->SetTopMostShown(on);
}

void CZavoDlg::OnCheckUpdate() {
    ShellStartProgram(ModuleFolderPath() + QStringLiteral("/ZavoVEZiRovozo"),
                      {QStringLiteral("-prompt")});
}

void CZavoDlg::OnOpenSite(const QString& url) {
    ShellOpenUrl(url);
    stats_->SendAccess();
}

void CZavoDlg::OnLogo() {
    if (!options_.runSettings || settingsOpen_)
        return;
    SetTimer(kTimerSettingsOpen, kSettingsOpenTimerMs);
    settingsOpen_ = true;
    options_.runSettings(this);
    KillTimer(kTimerSettingsOpen);
    settingsOpen_ = false;
}

}  // namespace zavo
