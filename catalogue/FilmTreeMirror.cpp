#include "FilmTreeMirror.h"

#include <iconv.h>

#include <cstring>
#include <vector>

#include "CImgTreeCtrl.h"

namespace {

// GBK two-byte characters: lead 0x81-0xFE, trail 0x40-0xFE. Their UTF-16 values come from
// iconv once, into a table (48 KB): a tree shows thousands of titles, and a conversion
// call per title cost more than the whole fill of the tree.
constexpr int kLeadFirst = 0x81, kLeadLast = 0xFE;
constexpr int kTrailFirst = 0x40, kTrailLast = 0xFE;
constexpr int kTrails = kTrailLast - kTrailFirst + 1;

const std::vector<char16_t>& GbkTable() {
    static const std::vector<char16_t> table = [] {
        std::vector<char16_t> t(static_cast<std::size_t>((kLeadLast - kLeadFirst + 1) * kTrails), 0);
        iconv_t cd = iconv_open("UTF-16LE", "GBK");
        if (cd == reinterpret_cast<iconv_t>(-1))
            return t;
        for (int lead = kLeadFirst; lead <= kLeadLast; ++lead) {
            for (int trail = kTrailFirst; trail <= kTrailLast; ++trail) {
                char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                char16_t out = 0;
                char* src = in;
                std::size_t left = sizeof in;
                char* dst = reinterpret_cast<char*>(&out);
                std::size_t room = sizeof out;
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
                if (iconv(cd, &src, &left, &dst, &room) != static_cast<std::size_t>(-1) && left == 0 &&
                    room == 0)
                    t[static_cast<std::size_t>((lead - kLeadFirst) * kTrails + (trail - kTrailFirst))] = out;
            }
        }
        iconv_close(cd);
        return t;
    }();
    return table;
}

}  // namespace

QString GbkText(const char* gbk) {
    if (!gbk || !*gbk)
        return {};
    const auto* bytes = reinterpret_cast<const unsigned char*>(gbk);
    const std::size_t n = std::strlen(gbk);
    std::size_t ascii = 0;
    while (ascii < n && bytes[ascii] < 0x80) ++ascii;
    if (ascii == n)
        return QString::fromLatin1(gbk, static_cast<qsizetype>(n));
    const std::vector<char16_t>& table = GbkTable();
    // Every character (one or two bytes) is one UTF-16 unit: n units are room enough.
    QString text(static_cast<qsizetype>(n), Qt::Uninitialized);
    QChar* out = text.data();
    qsizetype count = 0;
    for (std::size_t i = 0; i < n;) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            out[count++] = QChar(lead);
            ++i;
            continue;
        }
        // A pair GBK does not know, or a lead byte cut off at the end: one "?" for its bytes.
        char16_t unit = 0;
        if (i + 1 < n && lead >= kLeadFirst && lead <= kLeadLast && bytes[i + 1] >= kTrailFirst &&
            bytes[i + 1] <= kTrailLast)
            unit = table[static_cast<std::size_t>((lead - kLeadFirst) * kTrails + (bytes[i + 1] - kTrailFirst))];
        out[count++] = unit != 0 ? QChar(unit) : QChar(u'?');
        i += 2;
    }
    text.truncate(count);
    return text;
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
        const TreeItem item =
            tree_.Rows().AppendItem(GbkText(n->Text().c_str()), parent, child, n->unopened);
        items_.emplace(child, item);
        AddModel(model, child, item);
    }
}

void FilmTreeMirror::FromModel(const CatalogueModel& model) {
    const Kept kept = Keep();
    tree_.DeleteAllItems();
    items_.clear();
    items_.reserve(model.Size());
    tree_.Rows().Reserve(model.Size());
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
