// Loading a catalogue document and reading the fields of its entries into
// records. Every reader of the service's documents builds on these: a
// document counts only when its root is named "root" and has a child element,
// and it is never larger than kMaxDocumentBytes.
// Use: auto doc = zavo::LoadCatalogueDocument(path); if (!doc) return std::nullopt;
//      if (!zavo::ReadBytesField(entry, "id", item.id)) skip the entry;
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "XmlFields.h"

namespace zavo {

// A larger file is no document of the service (an endless or hostile body).
inline constexpr long long kMaxDocumentBytes = 32LL << 20;

// The document at path when it is at most kMaxDocumentBytes, well formed, and
// its root is "root" with at least one child element; nullptr otherwise.
std::unique_ptr<XmlDocument> LoadCatalogueDocument(const char* path);

// The index-th child element of parent (0 is the first), or nullptr.
const tinyxml2::XMLElement* ChildElementAt(const tinyxml2::XMLElement* parent, int index);

// The number of parent's child elements, counting no further than limit.
int ChildElementCount(const tinyxml2::XMLElement* parent, int limit = 1 << 30);

// Whether parent's third child element exists and is named "list"; gives it.
const tinyxml2::XMLElement* ThirdChildList(const tinyxml2::XMLElement* root);

// Reads a field copied byte for byte (id, url, p2p, vid). A missing field
// leaves dst as it was. False when the text does not fit dst whole: the
// caller skips the entry, since a cut address or id names something else.
bool ReadBytesField(const tinyxml2::XMLElement* entry, const char* name, char* dst,
                    std::size_t size);

// Reads a display field (title, drama, catName, itemTitle): UTF-8 to GBK, cut
// before a whole character when it is too long. A missing field leaves dst.
void ReadGbkField(const tinyxml2::XMLElement* entry, const char* name, char* dst, std::size_t size);

// A decimal field; missing or non-numeric text gives 0.
int32_t ReadIntField(const tinyxml2::XMLElement* entry, const char* name);

// The fields every category entry has: id, title, url, last, top, hot, new.
// False when id or url does not fit (the entry is skipped).
template <typename Record>
bool ReadCategoryEntry(const tinyxml2::XMLElement* e, Record& c);

// Every child element of root as a category entry, kept when keep(entry).
template <typename Record, typename Keep>
std::optional<std::vector<Record>> ReadCategoryEntries(const char* path, Keep keep);

template <std::size_t N>
bool ReadBytesField(const tinyxml2::XMLElement* entry, const char* name, char (&dst)[N]) {
    return ReadBytesField(entry, name, dst, N);
}

template <std::size_t N>
void ReadGbkField(const tinyxml2::XMLElement* entry, const char* name, char (&dst)[N]) {
    ReadGbkField(entry, name, dst, N);
}

template <typename Record>
bool ReadCategoryEntry(const tinyxml2::XMLElement* e, Record& c) {
    if (!ReadBytesField(e, "id", c.id) || !ReadBytesField(e, "url", c.url))
        return false;
    ReadGbkField(e, "title", c.title);
    c.last = ReadIntField(e, "last");
    c.top = ReadIntField(e, "top");
    c.hot = ReadIntField(e, "hot");
    c.isNew = ReadIntField(e, "new");
    return true;
}

template <typename Record, typename Keep>
std::optional<std::vector<Record>> ReadCategoryEntries(const char* path, Keep keep) {
    auto doc = LoadCatalogueDocument(path);
    if (!doc)
        return std::nullopt;
    std::vector<Record> out;
    out.reserve(static_cast<std::size_t>(ChildElementCount(doc->Root())));
    for (const tinyxml2::XMLElement* e = doc->Root()->FirstChildElement(); e != nullptr;
         e = e->NextSiblingElement()) {
        Record& c = out.emplace_back();
        if (!ReadCategoryEntry(e, c) || !keep(c))
            out.pop_back();
    }
    return out;
}

}  // namespace zavo
