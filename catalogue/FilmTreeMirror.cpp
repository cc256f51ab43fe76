#include "FilmTreeMirror.h"

#include <iconv.h>

#include <cstring>
#include <vector>

#include "CImgTreeCtrl.h"

namespace {

// One GBK to UTF-16 descriptor per thread, opened on first use: a tree shows thousands of
// titles, and a descriptor per title cost more than the conversion.
class GbkDecoder {
public:
    GbkDecoder() : cd_(iconv_open("UTF-16LE", "GBK")) {}
    ~GbkDecoder() {
        if (ok())
            iconv_close(cd_);
    }
    GbkDecoder(const GbkDecoder&) = delete;
    GbkDecoder& operator=(const GbkDecoder&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return cd_; }

private:
    iconv_t cd_;
};

}  // namespace

QString GbkText(const char* gbk) {
    if (!gbk || !*gbk)
        return {};
    const std::size_t n = std::strlen(gbk);
    std::size_t ascii = 0;
    while (ascii < n && static_cast<unsigned char>(gbk[ascii]) < 0x80) ++ascii;
    if (ascii == n)
        return QString::fromLatin1(gbk, static_cast<qsizetype>(n));
    thread_local GbkDecoder decoder;
    // Every GBK character (one or two bytes) is one UTF-16 unit, so n units are room enough;
    // titles fit the stack.
    constexpr std::size_t kStackUnits = 512;
    char16_t stack[kStackUnits];
    std::vector<char16_t> heap;
    char16_t* units = stack;
    if (n > kStackUnits) {
        heap.resize(n);
        units = heap.data();
    }
    char* src = const_cast<char*>(gbk);
    std::size_t left = n;
    char* dst = reinterpret_cast<char*>(units);
    std::size_t room = n * sizeof(char16_t);
    if (decoder.ok())
        iconv(decoder.get(), nullptr, nullptr, nullptr, nullptr);
    while (left > 0) {
        if (decoder.ok() && iconv(decoder.get(), &src, &left, &dst, &room) != static_cast<std::size_t>(-1))
            break;
        if (room < sizeof(char16_t))
            break;
        // A pair GBK does not know (or a lone lead byte at the end): one "?" for its bytes.
        const char16_t mark = u'?';
        std::memcpy(dst, &mark, sizeof mark);
        dst += sizeof mark;
        room -= sizeof mark;
        const std::size_t skip = left >= 2 && static_cast<unsigned char>(*src) >= 0x80 ? 2 : 1;
        src += skip;
        left -= skip;
        if (decoder.ok())
            iconv(decoder.get(), nullptr, nullptr, nullptr, nullptr);
    }
    const auto count = static_cast<qsizetype>((n * sizeof(char16_t) - room) / sizeof(char16_t));
    return QString(reinterpret_cast<const QChar*>(units), count);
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
