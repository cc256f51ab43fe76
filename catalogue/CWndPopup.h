// The shared behaviour of the panel's pop-ups (info window, drop-down lists, play-order and
// clear choices): a borderless topmost tool window that hides itself once the pointer is
// over neither it nor its owner's area.
#pragma once

#include "Window.h"

// UI thread only.
class CWndPopup : public zavo::Window {
    Q_OBJECT
public:
    static constexpr int kWatchMs = 100;  // how often the pointer is looked at while shown

    explicit CWndPopup(QWidget* owner);

    // Shows the pop-up topmost and (re)starts the watch under a fresh timer id from 1 to 100.
    void ShowPopup();
    // Hides it and stops the watch; OnHidden runs when it was shown.
    void HidePopup();
    unsigned WatchTimer() const { return watchTimer_; }
    // One look at the pointer, as each tick of the watch does.
    void WatchPointer();
    // A widget's rectangle in screen coordinates; empty for none.
    static QRect ScreenRectOf(const QWidget* widget);

protected:
    // The owner's area in screen coordinates that keeps the pop-up open besides itself.
    virtual QRect OwnerArea() const = 0;
    virtual void OnHidden() {}

private:
    unsigned watchTimer_ = 0;
};
