// Readers of the three live recommendation documents the guide, the carousel
// and the end-of-play panel show: the guide's categories and channels (with
// their programme now and next), the carousel's eight channels and the
// panel's recommended videos. Plain C++: no widget, no request, no picture.
// Use: if (auto cats = zavo::ReadGuideCategories(path)) ...; a document that
// is no accepted document gives std::nullopt and the caller keeps what it has.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "PlayRecords.h"

namespace zavo {

// One tab of the guide's strip.
struct GuideCategory {
    std::u16string title;
    char url[1024] = {};
};

// One row of the guide. Narrow fields are cut to their widths.
struct GuideChannel {
    char id[1024] = {};
    std::u16string title;
    char url[1024] = {};
    char p2p[1024] = {};
    int32_t switchMode = 0;
    char pic[2048] = {};
    std::u16string nowName, nowTime, nextName, nextTime;
    bool hasBill = false;  // a "livebill" was present
};

// One recommended video of the end-of-play panel.
struct RecommendItem {
    char id[1024] = {};
    std::u16string title;
    char url[1024] = {};
    char pic[1024] = {};
    int32_t hot = 0;
    int position = 0;  // the entry's place among the root's children
};

inline constexpr int kCarouselSlots = 8;

// Every "category" child of root that has a child element, in order.
std::optional<std::vector<GuideCategory>> ReadGuideCategories(const char* path);

// Root "root" whose third child is "list"; every "item" of the list is a
// channel, other elements are skipped. A later "livebill" wins.
std::optional<std::vector<GuideChannel>> ReadGuideChannels(const char* path);

// The carousel's entries into out (at most kCarouselSlots; the rest left
// zeroed with source 1). The entries are the children of root's third child,
// else of its last; a container without children is itself the first entry,
// its following siblings the next. Returns the number filled.
std::optional<int> ReadCarouselEntries(const char* path, CarouselEntry (&out)[kCarouselSlots]);

// Every "item" child of root that has child elements.
std::optional<std::vector<RecommendItem>> ReadRecommendItems(const char* path);

}  // namespace zavo
