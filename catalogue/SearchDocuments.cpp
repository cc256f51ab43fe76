#include "SearchDocuments.h"

#include <cstring>

#include "CatalogueDocument.h"
#include "RecordText.h"

namespace zavo {
namespace {

bool Named(const tinyxml2::XMLElement* e, const char* name) {
    return e != nullptr && std::strcmp(e->Name(), name) == 0;
}

// The GBK text of an element's own text ("" without one).
std::string ElementGbkText(const tinyxml2::XMLElement* e) {
    const char* text = e->GetText();
    return text != nullptr ? Utf8ToGbk(text) : std::string();
}

}  // namespace

SearchAnswer ReadSearchSureInfo(const char* path) {
    SearchAnswer answer;
    auto doc = LoadCatalogueDocument(path);
    if (!doc)
        return answer;
    const tinyxml2::XMLElement* root = doc->Root();
    answer.total = ReadIntField(root, "total");
    answer.size = ReadIntField(root, "size");
    if (ChildElementCount(root, 3) < 3)
        return answer;
    const tinyxml2::XMLElement* list = ThirdChildList(root);
    answer.succeeded = true;
    if (list == nullptr)
        return answer;
    for (const tinyxml2::XMLElement* g = list->FirstChildElement(); g != nullptr;
         g = g->NextSiblingElement()) {
        if (ChildElementCount(g, 3) < 3) {
            answer.succeeded = false;
            answer.groups.clear();
            return answer;
        }
        SearchGroupResult& group = answer.groups.emplace_back();
        const tinyxml2::XMLElement* first = ChildElementAt(g, 0);
        const tinyxml2::XMLElement* second = first->NextSiblingElement();
        const tinyxml2::XMLElement* third = second->NextSiblingElement();
        if (Named(second, "catName")) {
            group.hasCategory = true;
            group.catName = ElementGbkText(second);
        }
        if (Named(first, "itemTitle"))
            group.itemTitle = ElementGbkText(first);
        if (!Named(third, "item"))
            continue;
        for (const tinyxml2::XMLElement* h = third; h != nullptr; h = h->NextSiblingElement()) {
            SearchHitInfo& hit = group.hits.emplace_back();
            if (!ReadBytesField(h, "vid", hit.vid) || !ReadBytesField(h, "url", hit.url)) {
                group.hits.pop_back();
                continue;
            }
            ReadGbkField(h, "title", hit.title);
        }
    }
    return answer;
}

std::optional<std::string> ReadSearchBoxCategory(const char* path) {
    auto doc = LoadCatalogueDocument(path);
    if (!doc)
        return std::nullopt;
    char text[kRecordTextSize] = {};
    FindElementText(doc->Root()->FirstChildElement(), "recTitle", text);
    return std::string(text);
}

}  // namespace zavo
