// What one item of the library panel's trees is: its kind and its record.
// The live, search and play list trees each keep their nodes in a
// CatalogueModel; the panel's widgets show a model and hold only node ids.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "CatalogueRecords.h"
#include "PlayRecords.h"

enum class NodeKind : int32_t {
    Placeholder = 0,     // text "列表更新中": the first child of a category not loaded yet
    LiveRoot = 1,        // CategoryInfo: the fixed "精彩直播" top item
    LiveCategory = 2,    // ListCategoryInfo: a LineCategory entry
    LiveChannel = 3,     // ChannelItem: a LineList entry
    VodCategory = 4,     // CategoryInfo: a DemandCategory entry
    VodSubcategory = 5,  // ListCategoryInfo: an entry of a category's VideoList
    Series = 6,          // SeriesInfo: a VideoList entry with last 1; a play list group
    Video = 7,           // PlayItem: a VideoList entry with last 0; a play list entry
    SearchSummary = 8,   // SearchSummaryInfo: the search answer as a whole
    SearchCategory = 9,  // text: a catName of a search group
    SearchGroup = 10,    // text: an itemTitle of a search group
    SearchHit = 11,      // SearchHitInfo: an item of a search group
};

// The payload of a SearchSummary node.
struct SearchSummaryInfo {
    int32_t total = 0;
    int32_t size = 0;
    std::string keyword;  // GBK
    bool succeeded = false;
};

// The placeholder's text (UTF-8 here; PlaceholderTextGbk() for the records' code page).
inline constexpr const char* kPlaceholderText =
    "\xE5\x88\x97\xE8\xA1\xA8\xE6\x9B\xB4\xE6\x96\xB0\xE4\xB8\xAD";
// The live root's title, UTF-8.
inline constexpr const char* kLiveRootTitle = "\xE7\xB2\xBE\xE5\xBD\xA9\xE7\x9B\xB4\xE6\x92\xAD";

using NodePayload =
    std::variant<std::monostate, std::string, CategoryInfo, ListCategoryInfo, ChannelItem,
                 SeriesInfo, PlayItem, SearchSummaryInfo, SearchHitInfo>;

struct CatalogueNode {
    NodeKind kind = NodeKind::Placeholder;
    // True while the item has its expander child: it shows an expand button
    // and has not been opened; cleared at the first opening.
    bool unopened = false;
    NodePayload payload;

    // The record's id (vid for a hit), or "" for kinds without one.
    const char* Id() const;
    // The record's url, or "".
    const char* Url() const;
    // The text the tree shows before decoration (GBK): the title, the
    // placeholder's or group's text; "" for a summary.
    std::string Text() const;

    template <typename Record>
    const Record* As() const {
        return std::get_if<Record>(&payload);
    }
    template <typename Record>
    Record* As() {
        return std::get_if<Record>(&payload);
    }
};

// Node factories; text records are copied.
CatalogueNode MakePlaceholderNode();
CatalogueNode MakeTextNode(NodeKind kind, const std::string& gbkText);
template <typename Record>
CatalogueNode MakeRecordNode(NodeKind kind, const Record& record, bool unopened = false) {
    CatalogueNode node;
    node.kind = kind;
    node.unopened = unopened;
    node.payload.template emplace<Record>(record);
    return node;
}
