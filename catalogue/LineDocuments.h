// Readers of the live catalogue: "LineCategory" (the live categories) and
// "LineList" (the channels of one category). Each returns std::nullopt when
// the file is no accepted document (see CatalogueDocument.h).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "CatalogueRecords.h"

namespace zavo {

// Every child element of root is a category: id, title, url, last, top, hot,
// new. An entry whose id or url does not fit its field is skipped.
std::optional<std::vector<ListCategoryInfo>> ReadLineCategory(const char* path);

struct LineListDocument {
    int32_t total = 0;  // searched from root
    int32_t size = 0;
    // Children of root's third child when it is "list"; none otherwise.
    std::vector<ChannelItem> channels;
};

// Channels: id, title, url, p2p, switch, last. An entry whose id, url or p2p
// does not fit its field is skipped.
std::optional<LineListDocument> ReadLineList(const char* path);

}  // namespace zavo
