// The play list toolbar: play order (3), open folder (4) and clear (5), right-aligned; the
// order and clear buttons open their choices while the pointer rests on them.
#pragma once

#include "Window.h"

class CPictureButton;
class CWndSelectPlayOrder;
class CWndSelectEmptyType;

// Tells the panel UM_PLAYLIST_ORDER, UM_PLAYLIST_OPEN and UM_PLAYLIST_CLEAR (posted).
// UI thread only.
class CWndToolbar : public zavo::Window {
    Q_OBJECT
public:
    static constexpr int kOrderId = 3;
    static constexpr int kOpenId = 4;
    static constexpr int kClearId = 5;
    static constexpr int kButtonWidth = 30;
    static constexpr int kHeight = 30;
    static constexpr unsigned kWatchTimer = 1;
    static constexpr int kWatchMs = 100;

    explicit CWndToolbar(QWidget* panel);
    CPictureButton* Button(int id) const;
    CWndSelectPlayOrder* OrderChoice() const { return order_; }
    CWndSelectEmptyType* ClearChoice() const { return clear_; }
    // One look at the pointer, as each tick of the watch does.
    void WatchButtons();

private:
    void Layout();

    CPictureButton* buttons_[3] = {};
    CWndSelectPlayOrder* order_ = nullptr;
    CWndSelectEmptyType* clear_ = nullptr;
};
