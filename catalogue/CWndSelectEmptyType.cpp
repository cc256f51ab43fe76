/*
 * Draws a pop-up of two rows and tracks which one the pointer is over. Mouse moves set the hot
 * row, leaving or hiding the pop-up resets it to -1, and a left press posts the hot row to the
 * parent and hides the pop-up. Painting and hit testing both take their rectangles from RowRect,
 * so they stay in step.
 */
#include "CWndSelectEmptyType.h"

#include <QPainter>

#include "ListWidgetMessages.h"
#include "Painting.h"

using namespace zavo;

namespace {
const QColor kBack(40, 40, 40);
const QColor kText(170, 170, 170);
}  // namespace

CWndSelectEmptyType::CWndSelectEmptyType(QWidget* owner, QWidget* anchor)
    : CWndPopup(owner), anchor_(anchor), font_(SkinFont("新宋体", 12)) {
    resize(kWidth, kHeight);
    On(WM_MOUSEMOVE, [this](WParam, LParam l) {
        SetHot(RowAt(QPoint(XFromLParam(l), YFromLParam(l))));
        TrackMouse();
    });
    On(WM_MOUSELEAVE, [this] { SetHot(-1); });
    On(WM_LBUTTONDOWN, [this] {
        // The press acts on the row the last mouse move found, not on its own coordinates; on the
        // border that is -1.
        if (hot_ < 0)
            return;
        PostToParent(UM_CLEAR_CHOSEN, static_cast<WParam>(hot_));
        HidePopup();
    });
}

int CWndSelectEmptyType::RowAt(QPoint client) {
    for (int row = 0; row < 2; ++row)
        if (RowRect(row).contains(client))
            return row;
    return -1;
}

QRect CWndSelectEmptyType::RowRect(int row) {
    // Row 0 covers y 8 to 27 and row 1 y 28 to 47, so they touch without overlapping.
    return QRect(3, 8 + 20 * row, 100, 20);
}

void CWndSelectEmptyType::ShowAboveAnchor() {
    if (anchor_) {
        const QPoint topLeft = anchor_->mapToGlobal(QPoint(0, 0));
        MoveWindow(topLeft.x(), topLeft.y() - kHeight, kWidth, kHeight);
    }
    SetHot(-1);
    ShowPopup();
}

QRect CWndSelectEmptyType::OwnerArea() const {
    return ScreenRectOf(anchor_);
}

void CWndSelectEmptyType::OnHidden() {
    SetHot(-1);
}

void CWndSelectEmptyType::SetHot(int row) {
    if (row == hot_)
        return;
    hot_ = row;
    Invalidate();
}

void CWndSelectEmptyType::OnPaint(QPainter& painter, const QRegion&) {
    painter.fillRect(rect(), Qt::black);
    painter.fillRect(rect().adjusted(1, 1, -1, -1), kBack);
    static const char* const kRows[] = {"清空选中条目", "清空播放列表"};
    for (int row = 0; row < 2; ++row) {
        const bool hot = row == hot_;
        painter.fillRect(RowRect(row), hot ? QColor(Qt::black) : kBack);
        DrawTextIn(painter, RowRect(row), QString::fromUtf8(kRows[row]), font_,
                   hot ? QColor(Qt::white) : kText, Qt::AlignCenter);
    }
}
