#include "VodDocuments.h"

#include "CatalogueDocument.h"

namespace zavo {
namespace {

template <typename Record>
bool ReadCategoryFields(const tinyxml2::XMLElement* e, Record& c) {
    if (!ReadBytesField(e, "id", c.id) || !ReadBytesField(e, "url", c.url))
        return false;
    ReadGbkField(e, "title", c.title);
    c.last = ReadIntField(e, "last");
    c.top = ReadIntField(e, "top");
    c.hot = ReadIntField(e, "hot");
    c.isNew = ReadIntField(e, "new");
    return true;
}

}  // namespace

std::optional<std::vector<CategoryInfo>> ReadDemandCategory(const char* path) {
    auto doc = LoadCatalogueDocument(path);
    if (!doc)
        return std::nullopt;
    std::vector<CategoryInfo> out;
    for (const tinyxml2::XMLElement* e = doc->Root()->FirstChildElement(); e != nullptr;
         e = e->NextSiblingElement()) {
        CategoryInfo c{};
        if (ReadCategoryFields(e, c) && c.last == 1)
            out.push_back(c);
    }
    return out;
}

std::optional<std::vector<ListCategoryInfo>> ReadCategoryVideoList(const char* path) {
    auto doc = LoadCatalogueDocument(path);
    if (!doc)
        return std::nullopt;
    std::vector<ListCategoryInfo> out;
    out.reserve(static_cast<std::size_t>(ChildElementCount(doc->Root())));
    for (const tinyxml2::XMLElement* e = doc->Root()->FirstChildElement(); e != nullptr;
         e = e->NextSiblingElement()) {
        ListCategoryInfo c{};
        if (ReadCategoryFields(e, c) && c.last != 1)
            out.push_back(c);
    }
    return out;
}

std::optional<NodeVideoList> ReadNodeVideoList(const char* path) {
    auto doc = LoadCatalogueDocument(path);
    if (!doc)
        return std::nullopt;
    NodeVideoList out;
    out.total = ReadIntField(doc->Root(), "total");
    out.size = ReadIntField(doc->Root(), "size");
    const tinyxml2::XMLElement* list = ThirdChildList(doc->Root());
    if (list == nullptr)
        return out;
    out.entries.reserve(static_cast<std::size_t>(ChildElementCount(list)));
    for (const tinyxml2::XMLElement* e = list->FirstChildElement(); e != nullptr;
         e = e->NextSiblingElement()) {
        int32_t last = ReadIntField(e, "last");
        if (last != 0 && last != 1)
            continue;
        // Filled in place: the records are large.
        bool kept = false;
        if (last == 1) {
            SeriesInfo& s =
                std::get<SeriesInfo>(out.entries.emplace_back(std::in_place_type<SeriesInfo>));
            kept = ReadBytesField(e, "id", s.id) && ReadBytesField(e, "url", s.url) &&
                   ReadBytesField(e, "p2p", s.p2p);
            ReadGbkField(e, "title", s.title);
            ReadGbkField(e, "drama", s.drama);
            s.switchMode = ReadIntField(e, "switch");
            s.last = last;
        } else {
            PlayItem& v =
                std::get<PlayItem>(out.entries.emplace_back(std::in_place_type<PlayItem>));
            kept = ReadBytesField(e, "id", v.id) && ReadBytesField(e, "url", v.url) &&
                   ReadBytesField(e, "p2p", v.p2p);
            ReadGbkField(e, "title", v.title);
            v.switchMode = ReadIntField(e, "switch");
            v.last = last;
        }
        if (!kept)
            out.entries.pop_back();
    }
    return out;
}

}  // namespace zavo
