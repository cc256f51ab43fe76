/*
 * Both readers load the file through LoadCatalogueDocument, then walk sibling elements in order
 * and fill one record per element. A document that fails to load ends the call; an entry that does
 * not fit costs only itself. Records leave by value, so nothing returned points into the parsed
 * document.
 */
#include "LiveDocuments.h"

#include "CatalogueDocument.h"

namespace zavo {

std::optional<std::vector<ListCategoryInfo>> ReadLineCategory(const char* path) {
    auto doc = LoadCatalogueDocument(path);
    if (!doc)
        return std::nullopt;
    std::vector<ListCategoryInfo> out;
    for (const tinyxml2::XMLElement* e = doc->Root()->FirstChildElement(); e != nullptr;
         e = e->NextSiblingElement()) {
        // Cleared for each element, so no value carries over from the entry before.
        ListCategoryInfo c{};
        if (!ReadBytesField(e, "id", c.id) || !ReadBytesField(e, "url", c.url))
            continue;
        ReadGbkField(e, "title", c.title);
        c.last = ReadIntField(e, "last");
        c.top = ReadIntField(e, "top");
        c.hot = ReadIntField(e, "hot");
        c.isNew = ReadIntField(e, "new");
        out.push_back(c);
    }
    return out;
}

std::optional<LineListDocument> ReadLineList(const char* path) {
    auto doc = LoadCatalogueDocument(path);
    if (!doc)
        return std::nullopt;
    LineListDocument out;
    out.total = ReadIntField(doc->Root(), "total");
    out.size = ReadIntField(doc->Root(), "size");
    const tinyxml2::XMLElement* list = ThirdChildList(doc->Root());
    // A missing list is still a result: total and size are returned with no channels.
    if (list == nullptr)
        return out;
    // Counts skipped entries too, so the vector may end shorter than its reserve.
    out.channels.reserve(static_cast<std::size_t>(ChildElementCount(list)));
    for (const tinyxml2::XMLElement* e = list->FirstChildElement(); e != nullptr;
         e = e->NextSiblingElement()) {
        ChannelItem ch{};
        if (!ReadBytesField(e, "id", ch.id) || !ReadBytesField(e, "url", ch.url) ||
            !ReadBytesField(e, "p2p", ch.p2p))
            continue;
        ReadGbkField(e, "title", ch.title);
        ch.switchMode = ReadIntField(e, "switch");
        ch.last = ReadIntField(e, "last");
        out.channels.push_back(ch);
    }
    return out;
}

}  // namespace zavo
