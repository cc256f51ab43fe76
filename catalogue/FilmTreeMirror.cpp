#include "FilmTreeMirror.h"

#include <cstring>

#include "CImgTreeCtrl.h"
#include "StrCoding.h"

QString GbkText(const char* gbk) {
    if (!gbk || !*gbk)
        return {};
    std::string utf8;
    StrCoding().GbkToUtf8(gbk, static_cast<int>(std::strlen(gbk)), utf8);
    return QString::fromStdString(utf8);
}

FilmTreeMirror::Kept FilmTreeMirror::Keep() const {
    Kept kept;
    const ImgTreeRows& rows = tree_.Rows();
    for (const auto& [id, item] : items_)
        if (rows.IsExpanded(item))
            kept.expanded[id] = true;
    kept.selected = IdOf(rows.Selected());
    kept.first = rows.FirstVisibleRow();
    return kept;
}

void FilmTreeMirror::Restore(const Kept& kept) {
    ImgTreeRows& rows = tree_.Rows();
    for (const auto& [id, expanded] : kept.expanded) {
        const TreeItem item = ItemOf(id);
        if (item != kTreeNone)
            rows.SetExpanded(item, expanded);
    }
    rows.Select(ItemOf(kept.selected));
    rows.ScrollTo(kept.first);
    tree_.UpdateScrollBar(Qt::Vertical);
    tree_.Invalidate();
}

void FilmTreeMirror::AddModel(const CatalogueModel& model, NodeId node, TreeItem parent) {
    for (NodeId child : model.Children(node)) {
        const CatalogueNode* n = model.Find(child);
        if (!n)
            continue;
        const TreeItem item = tree_.Rows().InsertItem(GbkText(n->Text().c_str()), parent);
        tree_.Rows().SetData(item, child);
        tree_.Rows().SetChildrenMark(item, n->unopened);
        items_[child] = item;
        AddModel(model, child, item);
    }
}

void FilmTreeMirror::FromModel(const CatalogueModel& model) {
    const Kept kept = Keep();
    tree_.DeleteAllItems();
    items_.clear();
    AddModel(model, kNoNode, kTreeNone);
    Restore(kept);
}

void FilmTreeMirror::FromPlayList(const zavo::PlayListEntries& entries) {
    const Kept kept = Keep();
    tree_.DeleteAllItems();
    items_.clear();
    ImgTreeRows& rows = tree_.Rows();
    for (const auto& entry : entries) {
        const char* title = entry->IsSeries() ? entry->series->title : entry->video->title;
        const TreeItem item = rows.InsertItem(GbkText(title));
        rows.SetData(item, entry->key);
        items_[entry->key] = item;
        for (const auto& episode : entry->episodes) {
            const TreeItem child = rows.InsertItem(GbkText(episode->video->title), item);
            rows.SetData(child, episode->key);
            items_[episode->key] = child;
        }
    }
    Restore(kept);
}

TreeItem FilmTreeMirror::ItemOf(std::uint64_t id) const {
    auto it = items_.find(id);
    return it == items_.end() ? kTreeNone : it->second;
}

std::uint64_t FilmTreeMirror::IdOf(TreeItem item) const {
    return tree_.Rows().Exists(item) ? tree_.Rows().Data(item) : 0;
}
