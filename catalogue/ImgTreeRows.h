// The rows of an image tree without any widget: items with never-reused handles, their
// order, expansion and selection, the visible rows, the scroll position and hit testing.
// CImgTreeCtrl draws and routes input; everything it computes comes from here.
#pragma once

#include <QRect>
#include <QString>
#include <cstdint>
#include <unordered_map>
#include <vector>

// An item handle names one item of one tree for its life; no item of any tree gets it
// again, so an owner of several trees tells them apart by handle alone.
using TreeItem = std::uint64_t;
inline constexpr TreeItem kTreeNone = 0;             // also the invisible root of the tree
inline constexpr TreeItem kTreeLast = ~TreeItem{0};  // InsertItem after: append

// The scroll information of one direction: rows (or pixels) min..max, page, position.
struct TreeScrollInfo {
    int minimum = 0;
    int maximum = 0;
    int page = 0;
    int position = 0;
    // Whether the content does not fit the page, so a bar is needed.
    bool Scrolls() const { return maximum - minimum + 1 > page; }
};

// Not thread-safe: the owner's thread only.
class ImgTreeRows {
public:
    // Inserts text as a child of parent after the sibling `after` (kTreeNone: first,
    // kTreeLast or an unknown sibling: last). kTreeNone when parent does not exist.
    TreeItem InsertItem(const QString& text, TreeItem parent = kTreeNone,
                        TreeItem after = kTreeLast);
    // Appends under parent with its data and children mark in one step (a mirror filling
    // thousands of rows); kTreeNone when parent is unknown.
    TreeItem AppendItem(QString text, TreeItem parent, std::uint64_t data, bool childrenMark);
    // Room for this many items without growing the table on the way.
    void Reserve(std::size_t items) { items_.reserve(items); }
    // Removes the item and everything below it.
    void DeleteItem(TreeItem item);
    void DeleteAllItems();

    bool Exists(TreeItem item) const { return items_.count(item) != 0; }
    std::size_t Count() const { return items_.size(); }
    QString Text(TreeItem item) const;
    void SetText(TreeItem item, const QString& text);
    std::uint64_t Data(TreeItem item) const;
    void SetData(TreeItem item, std::uint64_t data);
    TreeItem Parent(TreeItem item) const;
    const std::vector<TreeItem>& Children(TreeItem item) const;
    int Level(TreeItem item) const;  // 0 for top-level items
    // An item shows its expand mark when it has children or is marked as having some
    // (a catalogue node whose children are loaded at its first opening).
    void SetChildrenMark(TreeItem item, bool mark);
    bool HasChildren(TreeItem item) const;

    bool IsExpanded(TreeItem item) const;
    // Expands or collapses; false when nothing changed (unknown item, no children).
    bool SetExpanded(TreeItem item, bool expanded);
    TreeItem Selected() const { return selected_; }
    void Select(TreeItem item);

    // ---- Geometry: rows of `rowHeight` px, children indented by `indent` px per level.
    void SetRowHeight(int height);
    int RowHeight() const { return rowHeight_; }
    void SetIndent(int indent);
    int Indent() const { return indent_; }
    // The client height (in pixels) the rows are shown in.
    void SetViewHeight(int height);
    // Rows whose ancestors are all expanded, top to bottom.
    const std::vector<TreeItem>& VisibleRows() const;
    // Index of the item among the visible rows, or -1.
    int RowOf(TreeItem item) const;
    // Whole rows that fit the view (at least 1 when the view has any height).
    int PageRows() const;
    // The vertical scroll information in rows; the position is the first visible row.
    TreeScrollInfo VerticalInfo() const;
    int FirstVisibleRow() const { return first_; }
    TreeItem FirstVisibleItem() const;
    // Sets the first visible row, clamped so the last page stays full.
    void ScrollTo(int firstRow);
    // Scrolls the least so that the item's row is in view (expanding nothing).
    void EnsureVisible(TreeItem item);
    // The row band of a visible item in view coordinates (top of the view 0); empty when
    // the item is not visible.
    QRect RowRect(TreeItem item, int width) const;
    // Left edge of an item's text: one indent per level plus one for the expand mark.
    int TextLeft(TreeItem item) const;
    // The item whose row holds view y, or kTreeNone.
    TreeItem HitTest(int y) const;

private:
    struct Node {
        QString text;
        std::uint64_t data = 0;
        TreeItem parent = kTreeNone;
        std::vector<TreeItem> children;
        bool expanded = false;
        bool childrenMark = false;
    };
    std::vector<TreeItem>* ChildList(TreeItem item);
    void Drop(TreeItem item);
    void Changed();

    std::unordered_map<TreeItem, Node> items_;
    std::vector<TreeItem> top_;
    TreeItem selected_ = kTreeNone;
    int rowHeight_ = 23;
    int indent_ = 19;
    int viewHeight_ = 0;
    int first_ = 0;
    mutable std::vector<TreeItem> visible_;
    mutable std::unordered_map<TreeItem, int> rowIndex_;
    mutable bool visibleDirty_ = true;
};
