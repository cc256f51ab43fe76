/*
 * Reads one programme's details or a list of play items from a downloaded document. ReadVideoInfo
 * is all or nothing for the fields it insists on, while ReadPageList drops single entries and goes
 * on. Both copy the texts into fixed records before the parsed document is destroyed.
 */
#include "PageDocuments.h"

#include <cstring>

#include "CatalogueDocument.h"

namespace zavo {

std::optional<VideoInfo> ReadVideoInfo(const char* path) {
    auto doc = LoadCatalogueDocument(path);
    if (!doc)
        return std::nullopt;
    const tinyxml2::XMLElement* item = doc->Root()->FirstChildElement();
    if (std::strcmp(item->Name(), "item") != 0 || item->FirstChildElement() == nullptr)
        return std::nullopt;
    const tinyxml2::XMLElement* fields = item;
    VideoInfo info{};
    if (!ReadBytesField(fields, "id", info.id) || !ReadBytesField(fields, "playUrl", info.playUrl))
        return std::nullopt;
    ReadGbkField(fields, "title", info.title);
    info.category = ReadIntField(fields, "category");
    // The result is not tested: a rate that does not fit leaves the document accepted, unlike id
    // and playUrl.
    ReadBytesField(fields, "audioRate", info.audioRate);
    ReadBytesField(fields, "videoRate", info.videoRate);
    ReadGbkField(fields, "vodPath", info.vodPath);
    return info;
}

std::optional<std::vector<PlayItem>> ReadPageList(const char* path) {
    auto doc = LoadCatalogueDocument(path);
    if (!doc)
        return std::nullopt;
    std::vector<PlayItem> out;
    const tinyxml2::XMLElement* list = ThirdChildList(doc->Root());
    if (list == nullptr)
        return out;
    out.reserve(static_cast<std::size_t>(ChildElementCount(list)));
    for (const tinyxml2::XMLElement* e = list->FirstChildElement(); e != nullptr;
         e = e->NextSiblingElement()) {
        // Filled in place to spare a copy of the record. After pop_back the reference v is dead,
        // so the loop must go on at once.
        PlayItem& v = out.emplace_back();
        if (!ReadBytesField(e, "id", v.id) || !ReadBytesField(e, "url", v.url) ||
            !ReadBytesField(e, "p2p", v.p2p)) {
            out.pop_back();
            continue;
        }
        ReadGbkField(e, "title", v.title);
        v.switchMode = ReadIntField(e, "switch");
        v.last = ReadIntField(e, "last");
    }
    return out;
}

}  // namespace zavo
