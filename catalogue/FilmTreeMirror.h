// Copies a catalogue tree or the play list into an image tree: one item per node (item data
// the node id) or per entry (item data the entry key), keeping expansion, selection and the
// scroll position of nodes that stay.
#pragma once

#include <QString>
#include <unordered_map>

#include "CatalogueModel.h"
#include "ImgTreeRows.h"
#include "PlayListEntry.h"

class CImgTreeCtrl;

// GBK record text as shown on screen.
QString GbkText(const char* gbk);

// UI thread only; one per tree.
class FilmTreeMirror {
public:
    explicit FilmTreeMirror(CImgTreeCtrl& tree) : tree_(tree) {}
    void FromModel(const CatalogueModel& model);
    void FromPlayList(const zavo::PlayListEntries& entries);
    // The item showing a node or entry, or kTreeNone.
    TreeItem ItemOf(std::uint64_t id) const;
    std::uint64_t IdOf(TreeItem item) const;

private:
    struct Kept {
        std::unordered_map<std::uint64_t, bool> expanded;
        std::uint64_t selected = 0;
        int first = 0;
    };
    Kept Keep() const;
    void Restore(const Kept& kept);
    void AddModel(const CatalogueModel& model, NodeId node, TreeItem parent);

    CImgTreeCtrl& tree_;
    std::unordered_map<std::uint64_t, TreeItem> items_;
};
