// Readers of the documents the page bridge requests: the video information
// of one programme, and the list documents (video list, channel list, series
// and column groups), whose entries have the layout of the catalogue lists.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "PlayRecords.h"

namespace zavo {

struct VideoInfo {
    char id[kRecordTextSize];
    char title[kRecordTextSize];  // GBK
    int32_t category;
    char playUrl[kRecordTextSize];
    char audioRate[kRecordTextSize];
    char videoRate[kRecordTextSize];
    char vodPath[kRecordTextSize];  // GBK, "类别|子类|种类"
};

// Root "root" whose first child element is "item" with a child element; the
// fields are read from item's children. std::nullopt otherwise, or when id or
// playUrl does not fit its field.
std::optional<VideoInfo> ReadVideoInfo(const char* path);

// Root "root" with a child: the children of root's third child when it is
// "list" (none otherwise), as play items with id, title (GBK), url, p2p,
// switch, last. An entry whose id, url or p2p does not fit is skipped.
std::optional<std::vector<PlayItem>> ReadPageList(const char* path);

}  // namespace zavo
