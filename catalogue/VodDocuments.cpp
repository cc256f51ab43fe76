#include "VodDocuments.h"

#include "CatalogueDocument.h"

namespace zavo {
std::optional<std::vector<CategoryInfo>> ReadDemandCategory(const char* path) {
    return ReadCategoryEntries<CategoryInfo>(path,
                                             [](const CategoryInfo& c) { return c.last == 1; });
}

std::optional<std::vector<ListCategoryInfo>> ReadCategoryVideoList(const char* path) {
    return ReadCategoryEntries<ListCategoryInfo>(
        path, [](const ListCategoryInfo& c) { return c.last != 1; });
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
