// One entry of the play list: a video (a PlayItem) or a series group (a
// SeriesInfo) whose episodes are videos. Groups do not nest. The key names
// the entry for as long as it exists and is never given to another entry of
// the same store, so a window may remember it across edits and reloads.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "CatalogueRecords.h"
#include "PlayRecords.h"

namespace zavo {

struct PlayListEntry {
    std::uint64_t key = 0;
    // Exactly one is set: video for a video, series for a group.
    std::unique_ptr<PlayItem> video;
    std::unique_ptr<SeriesInfo> series;
    // The group holding this episode; nullptr at the top level.
    PlayListEntry* group = nullptr;
    std::vector<std::unique_ptr<PlayListEntry>> episodes;  // a group's videos, in order

    bool IsSeries() const { return series != nullptr; }
    bool IsEpisode() const { return group != nullptr; }
};

using PlayListEntries = std::vector<std::unique_ptr<PlayListEntry>>;

}  // namespace zavo
