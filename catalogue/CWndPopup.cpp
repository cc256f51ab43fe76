#include "CWndPopup.h"

#include <QRandomGenerator>

#include "InputFilter.h"

using namespace zavo;

CWndPopup::CWndPopup(QWidget* owner) : Window(owner, Kind::Tool, 0) {
    ShowWindow(false);
}

void CWndPopup::ShowPopup() {
    if (watchTimer_ != 0)
        KillTimer(watchTimer_);
    watchTimer_ = static_cast<unsigned>(QRandomGenerator::global()->bounded(1, 101));
    OnTimer(watchTimer_, [this] { WatchPointer(); });
    SetTopMost(true);
    ShowWindow(true);
    SetTimer(watchTimer_, kWatchMs);
}

void CWndPopup::HidePopup() {
    if (watchTimer_ != 0)
        KillTimer(watchTimer_);
    const bool wasShown = isVisible();
    ShowWindow(false);
    if (wasShown)
        OnHidden();
}

QRect CWndPopup::ScreenRectOf(const QWidget* widget) {
    return widget ? QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()) : QRect();
}

void CWndPopup::WatchPointer() {
    const QPoint pointer = CursorPos();
    if (GetWindowRect().contains(pointer) || OwnerArea().contains(pointer))
        return;
    HidePopup();
}
