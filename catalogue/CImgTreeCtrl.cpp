#include "CImgTreeCtrl.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "CSkinScrollBar.h"
#include "ImgTreeMessages.h"
#include "Painting.h"
#include "ProgramEnvironment.h"

using namespace zavo;

namespace {
constexpr int kWheelNotch = 120;

void SkinBar(CSkinScrollBar* bar, const QString& prefix, const char* first, const char* second) {
    const QString s = SkinFile("skin/") + prefix;
    bar->SetScrollBarSkin(s + first + ".png", s + first + "_hot.png", s + second + ".png",
                          s + second + "_hot.png", s + "main.png", s + "main_hot.png", s + "bg.png",
                          QColor(25, 25, 25));
}
}  // namespace

CImgTreeCtrl::CImgTreeCtrl(QWidget* parent, int controlId)
    : Window(parent, Kind::Child, controlId), font_(SkinFont("宋体", 14)) {
    vertical_ = new CSkinScrollBar(this, kVerticalBarId, Qt::Vertical);
    SkinBar(vertical_, "VScrollBar_", "T", "B");
    horizontal_ = new CSkinScrollBar(this, kHorizontalBarId, Qt::Horizontal);
    SkinBar(horizontal_, "HScrollBar_", "L", "R");
    vertical_->ShowWindow(false);
    horizontal_->ShowWindow(false);
    setFocusPolicy(Qt::ClickFocus);

    On(WM_SIZE, &CImgTreeCtrl::OnSize);
    On(WM_LBUTTONDOWN, [this](WParam, LParam l) { OnPress(l, false); });
    On(WM_LBUTTONDBLCLK, [this](WParam, LParam l) { OnPress(l, true); });
    On(WM_MOUSEMOVE, &CImgTreeCtrl::OnMouseMove);
    On(WM_MOUSEHOVER, [this](WParam, LParam l) { OnHover(l); });
    On(WM_RBUTTONUP, [this](WParam, LParam l) { OnRightUp(l); });
    On(WM_MOUSEWHEEL, [this](WParam w, LParam) { OnWheel(w); });
    On(WM_VSCROLL, [this](WParam w, LParam) { OnScroll(Qt::Vertical, w); });
    On(WM_HSCROLL, [this](WParam w, LParam) { OnScroll(Qt::Horizontal, w); });
    SwallowKeys({VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN});
}

CImgTreeCtrl::~CImgTreeCtrl() = default;

TreeItem CImgTreeCtrl::InsertItem(const QString& text, TreeItem parent, TreeItem after) {
    const TreeItem item = rows_.InsertItem(text, parent, after);
    Invalidate();
    return item;
}

void CImgTreeCtrl::DeleteItem(TreeItem item) {
    rows_.DeleteItem(item);
    Invalidate();
}

void CImgTreeCtrl::DeleteAllItems() {
    rows_.DeleteAllItems();
    horizontalOffset_ = 0;
    Invalidate();
}

bool CImgTreeCtrl::Expand(TreeItem item, ExpandAction action) {
    bool expand = action == ExpandAction::Expand;
    if (action == ExpandAction::Toggle)
        expand = !rows_.IsExpanded(item);
    const bool changed = rows_.SetExpanded(item, expand);
    if (changed) {
        Invalidate();
        UpdateScrollBar(Qt::Vertical);
    }
    return changed;
}

void CImgTreeCtrl::SelectItem(TreeItem item) {
    if (rows_.Selected() == item)
        return;
    rows_.Select(item);
    Invalidate();
}

void CImgTreeCtrl::EnsureVisible(TreeItem item) {
    rows_.EnsureVisible(item);
    vertical_->SetScrollPos(rows_.FirstVisibleRow());
    Invalidate();
}

TreeItem CImgTreeCtrl::HitTest(QPoint clientPoint) const {
    if (!rect().contains(clientPoint))
        return kTreeNone;
    return rows_.HitTest(clientPoint.y());
}

QRect CImgTreeCtrl::GetItemRect(TreeItem item, bool textOnly) const {
    QRect row = rows_.RowRect(item, width());
    if (row.isEmpty() || !textOnly)
        return row;
    const int left = rows_.TextLeft(item) - horizontalOffset_;
    const int textWidth = QFontMetrics(font_).horizontalAdvance(rows_.Text(item)) + 4;
    return QRect(left, row.top(), textWidth, row.height());
}

void CImgTreeCtrl::SetItemHeight(int height) {
    rows_.SetRowHeight(height);
    UpdateScrollBar(Qt::Vertical);
    Invalidate();
}

void CImgTreeCtrl::SetIndent(int indent) {
    rows_.SetIndent(indent);
    Invalidate();
}

void CImgTreeCtrl::SetTreeFont(const QFont& font) {
    font_ = font;
    Invalidate();
}

void CImgTreeCtrl::SetBkColor(const QColor& color) {
    background_ = color;
    Invalidate();
}

void CImgTreeCtrl::SetTextColor(const QColor& color) {
    text_ = color;
    Invalidate();
}

void CImgTreeCtrl::UpdateScrollBar(Qt::Orientation direction) {
    const bool vertical = direction == Qt::Vertical;
    const TreeScrollInfo info = vertical ? rows_.VerticalInfo() : HorizontalInfo();
    CSkinScrollBar* bar = vertical ? vertical_ : horizontal_;
    if (info.Scrolls()) {
        bar->SetScrollInfo(info.minimum, info.maximum, info.page, info.position);
        bar->ShowWindow(true);
        bar->BringToTop();
    } else {
        bar->ShowWindow(false);
    }
}

int CImgTreeCtrl::ContentWidth() const {
    const QFontMetrics metrics(font_);
    int widest = 0;
    for (TreeItem item : rows_.VisibleRows())
        widest = std::max(widest,
                          rows_.TextLeft(item) + metrics.horizontalAdvance(rows_.Text(item)) + 4);
    return widest;
}

TreeScrollInfo CImgTreeCtrl::HorizontalInfo() const {
    TreeScrollInfo info;
    const int content = ContentWidth();
    info.maximum = std::max(0, content - 1);
    info.page = std::max(0, width());
    info.position = horizontalOffset_;
    return info;
}

void CImgTreeCtrl::OnSize() {
    const int w = width(), h = height();
    vertical_->MoveWindow(w - kBarThickness, 0, kBarThickness, h);
    horizontal_->MoveWindow(0, h - kBarThickness, w - kBarThickness, kBarThickness);
    rows_.SetViewHeight(h);
    ScrollColumnsTo(horizontalOffset_);
    UpdateScrollBar(Qt::Vertical);
    UpdateScrollBar(Qt::Horizontal);
}

void CImgTreeCtrl::OnPaint(QPainter& painter, const QRegion& dirty) {
    painter.fillRect(rect(), background_);
    const auto& visible = rows_.VisibleRows();
    const int rowHeight = rows_.RowHeight();
    const int first = rows_.FirstVisibleRow();
    painter.setFont(font_);
    for (int row = first, top = 0; row < static_cast<int>(visible.size()) && top < height();
         ++row, top += rowHeight) {
        const QRect band(0, top, width(), rowHeight);
        if (!dirty.intersects(band))
            continue;
        const TreeItem item = visible[static_cast<std::size_t>(row)];
        // The tree's own drawing; an owner that paints the row covers it.
        painter.setPen(text_);
        painter.drawText(QRect(rows_.TextLeft(item) - horizontalOffset_, top, width(), rowHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, rows_.Text(item));
        painter.save();
        painter.setClipRect(band, Qt::IntersectClip);
        SendToParent(UM_TREE_DRAW_ITEM, static_cast<WParam>(item), PointerLParam(&painter));
        painter.restore();
    }
}

void CImgTreeCtrl::OnPress(LParam where, bool doubleClick) {
    const QPoint at(XFromLParam(where), YFromLParam(where));
    const TreeItem item = HitTest(at);
    if (item == kTreeNone)
        return;
    const QRect text = GetItemRect(item, true);
    const int side = rows_.RowHeight();
    const bool onMark =
        hasButtons_ && QRect(text.left() - side, text.top(), side, side).contains(at);
    if (!doubleClick) {
        if (!onMark && SendToParent(UM_TREE_CLICK, static_cast<WParam>(item), Handle()) != 0) {
            setFocus(Qt::MouseFocusReason);
            return;
        }
    } else if (SendToParent(UM_TREE_DBLCLICK, static_cast<WParam>(item), Handle()) != 0) {
        return;
    }
    // The owner may have removed the item meanwhile.
    if (!rows_.Exists(item))
        return;
    SelectItem(item);
    setFocus(Qt::MouseFocusReason);
    if (rows_.HasChildren(item) && (doubleClick || onMark)) {
        if (rows_.IsExpanded(item)) {
            rows_.SetExpanded(item, false);
        } else {
            SendToParent(UM_TREE_EXPANDING, static_cast<WParam>(item), Handle());
            rows_.SetExpanded(item, true);
        }
        Invalidate();
        UpdateScrollBar(Qt::Vertical);
    }
}

LParam CImgTreeCtrl::ToOwner(LParam where) const {
    const QPoint at(XFromLParam(where), YFromLParam(where));
    const QPoint mapped = parentWidget() ? mapTo(parentWidget(), at) : at;
    return MakeLParam(mapped.x(), mapped.y());
}

void CImgTreeCtrl::OnMouseMove(WParam flags, LParam where) {
    // The owner keeps its cursor up to date from the plain notice.
    PostToParent(WM_MOUSEMOVE, flags, ToOwner(where));
    const TreeItem item = HitTest(QPoint(XFromLParam(where), YFromLParam(where)));
    if (item == kTreeNone) {
        SendToParent(UM_TREE_HOVER_NONE, 0, Handle());
    } else {
        TrackMouse(kHoverMs);
    }
}

void CImgTreeCtrl::OnHover(LParam where) {
    const TreeItem item = HitTest(QPoint(XFromLParam(where), YFromLParam(where)));
    SendToParent(UM_TREE_HOVER, static_cast<WParam>(item), Handle());
}

void CImgTreeCtrl::OnRightUp(LParam where) {
    const TreeItem item = HitTest(QPoint(XFromLParam(where), YFromLParam(where)));
    // Posted: the owner may run a menu, which must not nest inside this input event.
    PostToParent(UM_TREE_RCLICK, static_cast<WParam>(item), ToOwner(where));
}

void CImgTreeCtrl::OnWheel(WParam w) {
    // One notch (120) moves exactly one row; finer wheels add up to a notch first.
    wheelRemainder_ += WheelDelta(w);
    const int notches = wheelRemainder_ / kWheelNotch;
    wheelRemainder_ -= notches * kWheelNotch;
    if (notches != 0)
        ScrollRowsTo(rows_.FirstVisibleRow() - notches);
}

void CImgTreeCtrl::OnScroll(Qt::Orientation direction, WParam w) {
    const bool vertical = direction == Qt::Vertical;
    const TreeScrollInfo info = vertical ? rows_.VerticalInfo() : HorizontalInfo();
    const int line = vertical ? kBarLineRows : kBarLineRows * kHorizontalLinePx;
    int position = info.position;
    switch (LoWord(w)) {
        case SB_LINEUP:
            position -= line;
            break;
        case SB_LINEDOWN:
            position += line;
            break;
        case SB_PAGEUP:
            position -= std::max(1, info.page);
            break;
        case SB_PAGEDOWN:
            position += std::max(1, info.page);
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            position = static_cast<int>(HiWord(w));
            break;
        default:
            return;
    }
    if (vertical) {
        ScrollRowsTo(position);
    } else {
        ScrollColumnsTo(position);
    }
}

void CImgTreeCtrl::ScrollRowsTo(int firstRow) {
    const int before = rows_.FirstVisibleRow();
    rows_.ScrollTo(firstRow);
    if (rows_.FirstVisibleRow() == before)
        return;
    vertical_->SetScrollPos(rows_.FirstVisibleRow());
    Invalidate();
}

void CImgTreeCtrl::ScrollColumnsTo(int offset) {
    const TreeScrollInfo info = HorizontalInfo();
    const int clamped = std::clamp(offset, 0, std::max(0, info.maximum - info.page + 1));
    if (clamped == horizontalOffset_)
        return;
    horizontalOffset_ = clamped;
    horizontal_->SetScrollPos(horizontalOffset_);
    Invalidate();
}
