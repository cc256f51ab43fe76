// Readers of the search documents: the answer to a keyword search
// ("SearchSureInfo") and the search box's hot hint ("SearchBoxCategory").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "CatalogueRecords.h"

namespace zavo {

// One group of a search answer: the hits of one itemTitle, filed under a
// category name.
struct SearchGroupResult {
    bool hasCategory = false;  // the group's second child is "catName"
    std::string catName;       // GBK; may be empty
    std::string itemTitle;     // GBK; empty files the hits directly under the category
    std::vector<SearchHitInfo> hits;
};

struct SearchAnswer {
    bool succeeded = false;
    int32_t total = 0;
    int32_t size = 0;
    std::vector<SearchGroupResult> groups;
};

// Reads an answer. Failure (succeeded false): the file is no accepted
// document, root has fewer than three child elements, or a group has fewer
// than three. Success without groups: root's third child is not "list" or
// has no children. A group's hits are its third child when it is "item" and
// every sibling after it, whatever its name (vid, title, url each); a hit
// whose vid or url does not fit its field is skipped.
SearchAnswer ReadSearchSureInfo(const char* path);

// The hint the search box starts with, until the service names another.
inline constexpr const char* kDefaultSearchHint =
    "\xE6\x90\x9C\xE7\xB4\xA2ZavoTV\xE7\x83\xAD\xE9\x97\xA8\xE7\x94\xB5\xE5\xBD\xB1\xE3\x80\x81"
    "\xE7\x94\xB5\xE8\xA7\x86\xE5\x89\xA7";  // 搜索ZavoTV热门电影、电视剧 (UTF-8)

// The "recTitle" found from root's first child, as UTF-8 ("" when missing
// or empty); std::nullopt when the file is no accepted document.
std::optional<std::string> ReadSearchBoxCategory(const char* path);

}  // namespace zavo
