// The library panel's tree: rows painted by the owner (UM_TREE_DRAW_ITEM), skinned scroll
// bars instead of native ones, and mouse actions offered to the owner first (ImgTreeMessages.h).
#pragma once

#include <QColor>
#include <QFont>

#include "ImgTreeRows.h"
#include "Window.h"

class CSkinScrollBar;

// The owner keeps the node data (item data holds its id); the tree knows handles, texts,
// expansion and selection. UI thread only.
class CImgTreeCtrl : public zavo::Window {
    Q_OBJECT
public:
    static constexpr int kVerticalBarId = 101;
    static constexpr int kHorizontalBarId = 102;
    static constexpr int kBarThickness = 10;
    static constexpr int kHoverMs = 10;          // the pointer rests this long: UM_TREE_HOVER
    static constexpr int kBarLineRows = 3;       // a bar arrow moves three rows
    static constexpr int kHorizontalLinePx = 8;  // one horizontal line, about a character
    enum class ExpandAction { Collapse, Expand, Toggle };

    CImgTreeCtrl(QWidget* parent, int controlId);
    ~CImgTreeCtrl() override;

    // ---- Items (content changes leave the scroll bars to UpdateScrollBar) ----------------
    TreeItem InsertItem(const QString& text, TreeItem parent = kTreeNone,
                        TreeItem after = kTreeLast);
    void DeleteItem(TreeItem item);
    void DeleteAllItems();
    const ImgTreeRows& Rows() const { return rows_; }
    ImgTreeRows& Rows() { return rows_; }
    // The owner's own expansion: no UM_TREE_EXPANDING; the vertical bar follows.
    bool Expand(TreeItem item, ExpandAction action);
    void SelectItem(TreeItem item);
    TreeItem GetSelectedItem() const { return rows_.Selected(); }
    void EnsureVisible(TreeItem item);
    TreeItem HitTest(QPoint clientPoint) const;
    // The item's full row, or with textOnly its text box (from the text's left edge, as
    // wide as the text), in client coordinates; empty when the item is not visible.
    QRect GetItemRect(TreeItem item, bool textOnly) const;

    // ---- Look ----------------------------------------------------------------------------
    void SetItemHeight(int height);
    void SetIndent(int indent);
    void SetTreeFont(const QFont& font);
    const QFont& TreeFont() const { return font_; }
    void SetBkColor(const QColor& color);
    void SetTextColor(const QColor& color);
    // Whether a press in the square left of an item's text toggles it (expand buttons).
    void SetHasButtons(bool on) { hasButtons_ = on; }

    // ---- Scrolling -----------------------------------------------------------------------
    // Copies the scroll information of that direction to its skinned bar and shows the bar
    // exactly when the content does not fit.
    void UpdateScrollBar(Qt::Orientation direction);
    TreeScrollInfo HorizontalInfo() const;
    int HorizontalOffset() const { return horizontalOffset_; }
    CSkinScrollBar* VerticalBar() const { return vertical_; }
    CSkinScrollBar* HorizontalBar() const { return horizontal_; }

protected:
    void OnPaint(QPainter& painter, const QRegion& dirty) override;

private:
    void OnSize();
    void OnPress(zavo::LParam where, bool doubleClick);
    void OnMouseMove(zavo::WParam flags, zavo::LParam where);
    void OnHover(zavo::LParam where);
    void OnRightUp(zavo::LParam where);
    void OnWheel(zavo::WParam w);
    void OnScroll(Qt::Orientation direction, zavo::WParam w);
    void ScrollRowsTo(int firstRow);
    void ScrollColumnsTo(int offset);
    zavo::LParam ToOwner(zavo::LParam where) const;
    int ContentWidth() const;

    ImgTreeRows rows_;
    CSkinScrollBar* vertical_ = nullptr;
    CSkinScrollBar* horizontal_ = nullptr;
    QFont font_;
    QColor background_{25, 25, 25};
    QColor text_{170, 170, 170};
    bool hasButtons_ = true;
    int horizontalOffset_ = 0;
    int wheelRemainder_ = 0;  // a high-resolution wheel's part of a notch
};
