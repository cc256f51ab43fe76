// The payload records of catalogue nodes other than the play requests: live
// and on-demand categories, list categories, series and search hits. Fixed
// width like the play records (PlayRecords.h); a new record is all zero.
#pragma once

#include <cstdint>
#include <type_traits>

#include "PlayRecords.h"

// The live root and an on-demand category (a DemandCategory entry).
struct CategoryInfo {
    char id[kRecordTextSize];
    char title[kRecordTextSize];
    char url[kRecordTextSize];  // the document that lists its contents
    int32_t last;
    int32_t top;    // read and kept, not used
    int32_t hot;    // drawn as "热！"
    int32_t isNew;  // drawn as "新！"
};

// A live category (LineCategory entry) or an on-demand sub-category.
struct ListCategoryInfo {
    char id[kRecordTextSize];
    char title[kRecordTextSize];
    char url[kRecordTextSize];
    int32_t last;
    int32_t top;
    int32_t hot;
    int32_t isNew;
    int32_t total;  // entries in all, as the list document reports
    int32_t size;   // entries per page; no further pages are requested
};

// A series of a VideoList, or a group of the play list.
struct SeriesInfo {
    char id[kRecordTextSize];
    char title[kRecordTextSize];
    char url[kRecordTextSize];
    char drama[kRecordTextSize];  // episode note shown in brackets after the title
    char p2p[kRecordTextSize];
    int32_t switchMode;
    int32_t last;
    int32_t total;
    int32_t size;
    int32_t islocal;
};

// One hit of a search answer.
struct SearchHitInfo {
    char vid[kRecordTextSize];
    char title[kRecordTextSize];
    char url[kRecordTextSize];
};

static_assert(std::is_trivially_copyable_v<CategoryInfo>);
static_assert(std::is_trivially_copyable_v<ListCategoryInfo>);
static_assert(std::is_trivially_copyable_v<SeriesInfo>);
static_assert(std::is_trivially_copyable_v<SearchHitInfo>);
