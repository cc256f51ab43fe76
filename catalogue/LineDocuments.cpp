#include "LineDocuments.h"

#include "CatalogueDocument.h"

namespace zavo {

std::optional<std::vector<ListCategoryInfo>> ReadLineCategory(const char* path) {
    return ReadCategoryEntries<ListCategoryInfo>(path,
                                                 [](const ListCategoryInfo&) { return true; });
}

std::optional<LineListDocument> ReadLineList(const char* path) {
    auto doc = LoadCatalogueDocument(path);
    if (!doc)
        return std::nullopt;
    LineListDocument out;
    out.total = ReadIntField(doc->Root(), "total");
    out.size = ReadIntField(doc->Root(), "size");
    const tinyxml2::XMLElement* list = ThirdChildList(doc->Root());
    if (list == nullptr)
        return out;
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
