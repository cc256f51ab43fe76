#include "ImgTreeRows.h"

#include <algorithm>
#include <atomic>

namespace {
const std::vector<TreeItem> kNoItems;
std::atomic<TreeItem> nextItem{1};  // shared by every tree
}  // namespace

TreeItem ImgTreeRows::InsertItem(const QString& text, TreeItem parent, TreeItem after) {
    std::vector<TreeItem>* siblings = ChildList(parent);
    if (!siblings)
        return kTreeNone;
    const TreeItem item = nextItem.fetch_add(1);
    auto where = siblings->end();
    if (after == kTreeNone) {
        where = siblings->begin();
    } else if (after != kTreeLast) {
        auto found = std::find(siblings->begin(), siblings->end(), after);
        if (found != siblings->end())
            where = found + 1;
    }
    siblings->insert(where, item);
    Node& node = items_[item];
    node.text = text;
    node.parent = parent;
    Changed();
    return item;
}

TreeItem ImgTreeRows::AppendItem(QString text, TreeItem parent, std::uint64_t data,
                                 bool childrenMark) {
    std::vector<TreeItem>* siblings = ChildList(parent);
    if (!siblings)
        return kTreeNone;
    const TreeItem item = nextItem.fetch_add(1);
    siblings->push_back(item);
    Node& node = items_[item];
    node.text = std::move(text);
    node.parent = parent;
    node.data = data;
    node.childrenMark = childrenMark;
    Changed();
    return item;
}

void ImgTreeRows::DeleteItem(TreeItem item) {
    auto it = items_.find(item);
    if (it == items_.end())
        return;
    std::vector<TreeItem>* siblings = ChildList(it->second.parent);
    if (siblings)
        siblings->erase(std::remove(siblings->begin(), siblings->end(), item), siblings->end());
    Drop(item);
    Changed();
    ScrollTo(first_);
}

void ImgTreeRows::DeleteAllItems() {
    items_.clear();
    top_.clear();
    selected_ = kTreeNone;
    first_ = 0;
    Changed();
}

void ImgTreeRows::Drop(TreeItem item) {
    auto it = items_.find(item);
    if (it == items_.end())
        return;
    const std::vector<TreeItem> children = std::move(it->second.children);
    items_.erase(it);
    if (selected_ == item)
        selected_ = kTreeNone;
    for (TreeItem child : children) Drop(child);
}

std::vector<TreeItem>* ImgTreeRows::ChildList(TreeItem item) {
    if (item == kTreeNone)
        return &top_;
    auto it = items_.find(item);
    return it == items_.end() ? nullptr : &it->second.children;
}

void ImgTreeRows::Changed() {
    visibleDirty_ = true;
}

QString ImgTreeRows::Text(TreeItem item) const {
    auto it = items_.find(item);
    return it == items_.end() ? QString() : it->second.text;
}

void ImgTreeRows::SetText(TreeItem item, const QString& text) {
    auto it = items_.find(item);
    if (it != items_.end())
        it->second.text = text;
}

std::uint64_t ImgTreeRows::Data(TreeItem item) const {
    auto it = items_.find(item);
    return it == items_.end() ? 0 : it->second.data;
}

void ImgTreeRows::SetData(TreeItem item, std::uint64_t data) {
    auto it = items_.find(item);
    if (it != items_.end())
        it->second.data = data;
}

TreeItem ImgTreeRows::Parent(TreeItem item) const {
    auto it = items_.find(item);
    return it == items_.end() ? kTreeNone : it->second.parent;
}

const std::vector<TreeItem>& ImgTreeRows::Children(TreeItem item) const {
    if (item == kTreeNone)
        return top_;
    auto it = items_.find(item);
    return it == items_.end() ? kNoItems : it->second.children;
}

int ImgTreeRows::Level(TreeItem item) const {
    int level = 0;
    for (TreeItem up = Parent(item); up != kTreeNone; up = Parent(up)) ++level;
    return level;
}

void ImgTreeRows::SetChildrenMark(TreeItem item, bool mark) {
    auto it = items_.find(item);
    if (it != items_.end())
        it->second.childrenMark = mark;
}

bool ImgTreeRows::HasChildren(TreeItem item) const {
    auto it = items_.find(item);
    return it != items_.end() && (it->second.childrenMark || !it->second.children.empty());
}

bool ImgTreeRows::IsExpanded(TreeItem item) const {
    auto it = items_.find(item);
    return it != items_.end() && it->second.expanded;
}

bool ImgTreeRows::SetExpanded(TreeItem item, bool expanded) {
    auto it = items_.find(item);
    if (it == items_.end() || it->second.expanded == expanded)
        return false;
    if (expanded && !HasChildren(item))
        return false;
    it->second.expanded = expanded;
    Changed();
    // A collapse takes the rows below away: keep the last page full.
    ScrollTo(first_);
    return true;
}

void ImgTreeRows::Select(TreeItem item) {
    selected_ = Exists(item) ? item : kTreeNone;
}

void ImgTreeRows::SetRowHeight(int height) {
    rowHeight_ = std::max(1, height);
    ScrollTo(first_);
}

void ImgTreeRows::SetIndent(int indent) {
    indent_ = std::max(0, indent);
}

void ImgTreeRows::SetViewHeight(int height) {
    viewHeight_ = std::max(0, height);
    ScrollTo(first_);
}

const std::vector<TreeItem>& ImgTreeRows::VisibleRows() const {
    if (!visibleDirty_)
        return visible_;
    visible_.clear();
    rowIndex_.clear();
    visible_.reserve(items_.size());
    rowIndex_.reserve(items_.size());
    // Depth first over expanded items, without recursion (deep trees stay cheap).
    std::vector<std::pair<const std::vector<TreeItem>*, std::size_t>> stack{{&top_, 0}};
    while (!stack.empty()) {
        auto& [list, index] = stack.back();
        if (index == list->size()) {
            stack.pop_back();
            continue;
        }
        const TreeItem item = (*list)[index++];
        rowIndex_[item] = static_cast<int>(visible_.size());
        visible_.push_back(item);
        const Node& node = items_.at(item);
        if (node.expanded && !node.children.empty())
            stack.emplace_back(&node.children, 0);
    }
    visibleDirty_ = false;
    return visible_;
}

int ImgTreeRows::RowOf(TreeItem item) const {
    VisibleRows();
    auto it = rowIndex_.find(item);
    return it == rowIndex_.end() ? -1 : it->second;
}

int ImgTreeRows::PageRows() const {
    if (viewHeight_ <= 0)
        return 0;
    return std::max(1, viewHeight_ / rowHeight_);
}

TreeScrollInfo ImgTreeRows::VerticalInfo() const {
    TreeScrollInfo info;
    info.maximum = std::max(0, static_cast<int>(VisibleRows().size()) - 1);
    info.page = PageRows();
    info.position = first_;
    return info;
}

TreeItem ImgTreeRows::FirstVisibleItem() const {
    const auto& rows = VisibleRows();
    return first_ < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(first_)]
                                                  : kTreeNone;
}

void ImgTreeRows::ScrollTo(int firstRow) {
    const int rows = static_cast<int>(VisibleRows().size());
    const int last = std::max(0, rows - std::max(1, PageRows()));
    first_ = std::clamp(firstRow, 0, last);
}

void ImgTreeRows::EnsureVisible(TreeItem item) {
    const int row = RowOf(item);
    if (row < 0)
        return;
    const int page = std::max(1, PageRows());
    if (row < first_) {
        ScrollTo(row);
    } else if (row >= first_ + page) {
        ScrollTo(row - page + 1);
    }
}

QRect ImgTreeRows::RowRect(TreeItem item, int width) const {
    const int row = RowOf(item);
    if (row < 0)
        return {};
    return QRect(0, (row - first_) * rowHeight_, width, rowHeight_);
}

int ImgTreeRows::TextLeft(TreeItem item) const {
    return (Level(item) + 1) * indent_;
}

TreeItem ImgTreeRows::HitTest(int y) const {
    if (y < 0)
        return kTreeNone;
    const auto& rows = VisibleRows();
    const long row = static_cast<long>(first_) + y / rowHeight_;
    return row < static_cast<long>(rows.size()) ? rows[static_cast<std::size_t>(row)] : kTreeNone;
}
