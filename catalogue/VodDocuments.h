// Readers of the on-demand catalogue: "DemandCategory" (the top categories)
// and "VideoList" in its two forms (the sub-categories of a category; the
// videos and series of a sub-category or series). Each returns std::nullopt
// when the file is no accepted document (see CatalogueDocument.h).
#pragma once

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "CatalogueRecords.h"
#include "PlayRecords.h"

namespace zavo {

// Every child element of root: id, title, url, last, top, hot, new. Only
// entries with last 1 are kept.
std::optional<std::vector<CategoryInfo>> ReadDemandCategory(const char* path);

// A category's VideoList: every child element of root is a sub-category (id,
// title, url, last, top, hot, new); entries with last 1 are dropped.
std::optional<std::vector<ListCategoryInfo>> ReadCategoryVideoList(const char* path);

// One entry of a sub-category's or series' VideoList: a video (last 0) or a
// series (last 1).
using VideoListEntry = std::variant<PlayItem, SeriesInfo>;

struct NodeVideoList {
    int32_t total = 0;
    int32_t size = 0;
    std::vector<VideoListEntry> entries;  // none when root's third child is not "list"
};

// A sub-category's or series' VideoList: children of "list" with last 0
// become videos (id, title, url, p2p, switch, last), with last 1 series (id,
// title, url, drama, p2p, switch, last); any other last is skipped.
std::optional<NodeVideoList> ReadNodeVideoList(const char* path);

}  // namespace zavo
