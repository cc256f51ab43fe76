#include "CWndList.h"

#include <QPainter>
#include <numeric>

#include "Painting.h"

using namespace zavo;

CWndList::CWndList(QWidget* owner, unsigned choiceMessage)
    : CWndPopup(owner), owner_(owner), choiceMessage_(choiceMessage), font_(SkinFont("宋体", 12)) {
    On(WM_MOUSEMOVE, [this](WParam, LParam l) {
        const int row = RowAt(YFromLParam(l));
        if (row != hot_) {
            hot_ = row;
            Invalidate();
        }
        if (row >= 0)
            pending_ = texts_[row];
    });
    On(WM_LBUTTONDOWN, [this](WParam, LParam l) {
        const int row = RowAt(YFromLParam(l));
        if (row < 0)
            return;
        pending_ = texts_[row];
        HidePopup();
    });
}

void CWndList::Clear() {
    texts_.clear();
    heights_.clear();
    hot_ = -1;
    Invalidate();
}

void CWndList::AddRow(const QString& text, int height) {
    texts_.push_back(text);
    heights_.push_back(std::max(0, height));
    Invalidate();
}

int CWndList::TotalHeight() const {
    return std::accumulate(heights_.begin(), heights_.end(), 0);
}

int CWndList::RowAt(int y) const {
    int top = 0;
    for (std::size_t row = 0; row < heights_.size(); ++row) {
        if (y >= top && y < top + heights_[row])
            return static_cast<int>(row);
        top += heights_[row];
    }
    return -1;
}

QRect CWndList::RowRect(int row) const {
    int top = 0;
    for (int i = 0; i < row && i < static_cast<int>(heights_.size()); ++i) top += heights_[i];
    if (row < 0 || row >= static_cast<int>(heights_.size()))
        return {};
    return QRect(0, top, width(), heights_[static_cast<std::size_t>(row)]);
}

void CWndList::DropDown() {
    const QPoint below = owner_->mapToGlobal(QPoint(0, owner_->height()));
    MoveWindow(below.x(), below.y(), owner_->width(), TotalHeight());
    pending_.clear();
    hot_ = -1;
    ShowPopup();
}

QRect CWndList::OwnerArea() const {
    // From the owner's top edge down to the list's bottom edge.
    const QPoint top = owner_->mapToGlobal(QPoint(0, 0));
    const QRect list = GetWindowRect();
    return QRect(top, QPoint(std::max(top.x() + owner_->width(), list.right() + 1) - 1,
                             std::max(top.y() + owner_->height(), list.bottom() + 1) - 1));
}

void CWndList::OnHidden() {
    const QString choice = pending_;
    pending_.clear();
    hot_ = -1;
    SendToParent(choiceMessage_, PointerWParam(&choice));
}

void CWndList::OnPaint(QPainter& painter, const QRegion&) {
    painter.fillRect(rect(), Qt::black);
    for (int row = 0; row < RowCount(); ++row) {
        const QRect box = RowRect(row);
        const bool hot = row == hot_;
        if (hot)
            painter.fillRect(box, QColor(60, 60, 60));
        DrawTextIn(painter, box.adjusted(4, 0, 0, 0), texts_[row], font_,
                   hot ? QColor(Qt::white) : QColor(170, 170, 170));
    }
}
