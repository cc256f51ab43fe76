/*
 * Turns the presses of three picture buttons and the answers of two pop-ups into messages posted
 * to the panel. The pop-ups open from a timer that polls the pointer, not from a click. They post
 * their choice to this window, which passes the wParam on unchanged under a message of its own.
 */
#include "CWndToolbar.h"

#include "CPictureButton.h"
#include "CWndSelectEmptyType.h"
#include "CWndSelectPlayOrder.h"
#include "FilmListMessages.h"
#include "InputFilter.h"
#include "ListWidgetMessages.h"
#include "ProgramEnvironment.h"
#include "SkinImage.h"

using namespace zavo;

namespace {
const char* const kIcons[] = {"skin/播放顺序icon", "skin/打开目录icon", "skin/清空icon"};
const char* const kTips[] = {"播放顺序", "打开目录", "清空"};
}  // namespace

CWndToolbar::CWndToolbar(QWidget* panel) : Window(panel, Kind::Child, 0) {
    for (int i = 0; i < 3; ++i) {
        auto* button = new CPictureButton(this, kOrderId + i);
        const QString base = SkinFile(QString::fromUtf8(kIcons[i]));
        QImage normal, hot;
        LoadSkinImage(base + ".png", normal);
        LoadSkinImage(base + "2.png", hot);
        if (!normal.isNull())
            button->SetAllStateImages(normal);
        if (!hot.isNull()) {
            button->SetStateImage(hot, true, false);
            button->SetStateImage(hot, true, true);
        }
        button->SetToolTipText(QString::fromUtf8(kTips[i]));
        buttons_[i] = button;
    }
    // Made after the loop, since each pop-up takes a finished button as its anchor.
    order_ = new CWndSelectPlayOrder(this, buttons_[0]);
    clear_ = new CWndSelectEmptyType(this, buttons_[2]);
    OnCommand(kOpenId, [this] { PostToParent(UM_PLAYLIST_OPEN); });
    // The order and clear buttons act through their pop-ups only.
    for (int id : {kOrderId, kClearId})
        OnCommand(id, [this, id] { Button(id)->SetSelected(false); });
    On(UM_ORDER_CHOSEN, [this](WParam w, LParam) { PostToParent(UM_PLAYLIST_ORDER, w); });
    On(UM_CLEAR_CHOSEN, [this](WParam w, LParam) { PostToParent(UM_PLAYLIST_CLEAR, w); });
    On(WM_SIZE, [this] { Layout(); });
    OnTimer(kWatchTimer, [this] { WatchButtons(); });
    SetTimer(kWatchTimer, kWatchMs);
}

CPictureButton* CWndToolbar::Button(int id) const {
    return id >= kOrderId && id <= kClearId ? buttons_[id - kOrderId] : nullptr;
}

void CWndToolbar::Layout() {
    // Right-aligned with a 10 px margin and 1 px gaps.
    int x = width() - 10 - kButtonWidth;
    // Placed from right to left: at width 200 the buttons land at x 160, 129 and 98.
    for (int i = 2; i >= 0; --i) {
        buttons_[i]->MoveWindow(x, 0, kButtonWidth, height());
        x -= kButtonWidth + 1;
    }
}

void CWndToolbar::WatchButtons() {
    // The timer also ticks while the toolbar is hidden, and must not open a pop-up then.
    if (!isVisible())
        return;
    const QPoint pointer = CursorPos();
    // The visibility test keeps an open pop-up from being placed and shown again every 100 ms.
    if (buttons_[0]->GetWindowRect().contains(pointer) && !order_->isVisible())
        order_->ShowAboveAnchor();
    if (buttons_[2]->GetWindowRect().contains(pointer) && !clear_->isVisible())
        clear_->ShowAboveAnchor();
}
