#include "LiveDocuments.h"

#include <cstring>

#include "BoundedCopy.h"
#include "CatalogueDocument.h"
#include "RecordText.h"
#include "TextCoding.h"
#include "XmlFields.h"

namespace zavo {

namespace {

using tinyxml2::XMLElement;

// Bytes of a UTF-8 text that end on a whole character (a field cut at the
// reader's buffer may stop inside one).
std::size_t Utf8WholeLength(const char* text, std::size_t len) {
    std::size_t at = len;
    std::size_t back = 0;
    while (at > 0 && back < 4 && (static_cast<unsigned char>(text[at - 1]) & 0xC0) == 0x80) {
        --at;
        ++back;
    }
    if (at == 0)
        return len;
    auto lead = static_cast<unsigned char>(text[at - 1]);
    std::size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (need == 1)
        return len;
    return back + 1 >= need ? len : at - 1;
}

std::u16string WideField(const XMLElement* start, const char* name) {
    char buf[kFieldBufferSize] = {};
    if (!FindElementText(start, name, buf))
        return {};
    buf[Utf8WholeLength(buf, std::strlen(buf))] = '\0';
    return Utf8ToWide(buf);
}

template <std::size_t N>
void BytesField(const XMLElement* start, const char* name, char (&dst)[N]) {
    char buf[N] = {};
    if (FindElementText(start, name, buf))
        CopyText(dst, buf);
}

int32_t IntField(const XMLElement* start, const char* name) {
    int value = 0;
    FindElementInt(name, &value, start);
    return value;
}

bool Named(const XMLElement* e, const char* name) {
    return e->Name() != nullptr && std::strcmp(e->Name(), name) == 0;
}

GuideChannel ReadChannel(const XMLElement* item) {
    GuideChannel c;
    const XMLElement* first = item->FirstChildElement();
    c.title = WideField(first, "title");
    BytesField(first, "id", c.id);
    BytesField(first, "url", c.url);
    BytesField(first, "p2p", c.p2p);
    c.switchMode = IntField(first, "switch");
    BytesField(first, "pic", c.pic);
    for (const XMLElement* bill = item->FirstChildElement("livebill"); bill != nullptr;
         bill = bill->NextSiblingElement("livebill")) {
        const XMLElement* f = bill->FirstChildElement();
        c.hasBill = true;
        c.nowName = WideField(f, "prog_name_now");
        c.nowTime = WideField(f, "prog_time_now");
        c.nextName = WideField(f, "prog_name_next");
        c.nextTime = WideField(f, "prog_time_next");
    }
    return c;
}

}  // namespace

std::optional<std::vector<GuideCategory>> ReadGuideCategories(const char* path) {
    auto doc = LoadCatalogueDocument(path);
    if (!doc)
        return std::nullopt;
    std::vector<GuideCategory> out;
    for (const XMLElement* e = doc->Root()->FirstChildElement("category"); e != nullptr;
         e = e->NextSiblingElement("category")) {
        const XMLElement* first = e->FirstChildElement();
        if (first == nullptr)
            continue;
        GuideCategory& c = out.emplace_back();
        c.title = WideField(first, "title");
        BytesField(first, "url", c.url);
    }
    return out;
}

std::optional<std::vector<GuideChannel>> ReadGuideChannels(const char* path) {
    auto doc = LoadCatalogueDocument(path);
    if (!doc)
        return std::nullopt;
    const XMLElement* list = ThirdChildList(doc->Root());
    if (list == nullptr)
        return std::nullopt;
    std::vector<GuideChannel> out;
    for (const XMLElement* e = list->FirstChildElement("item"); e != nullptr;
         e = e->NextSiblingElement("item"))
        out.push_back(ReadChannel(e));
    return out;
}

std::optional<int> ReadCarouselEntries(const char* path, CarouselEntry (&out)[kCarouselSlots]) {
    auto doc = LoadCatalogueDocument(path);
    if (!doc)
        return std::nullopt;
    const XMLElement* root = doc->Root();
    const XMLElement* container = ChildElementAt(root, 2);
    if (container == nullptr)
        container = root->LastChildElement();
    const XMLElement* entry = container->FirstChildElement();
    if (entry == nullptr)
        entry = container;
    int n = 0;
    for (; entry != nullptr && n < kCarouselSlots; entry = entry->NextSiblingElement(), ++n) {
        CarouselEntry& c = out[n];
        c = CarouselEntry{};
        const XMLElement* first = entry->FirstChildElement();
        if (first == nullptr)
            first = entry;
        BytesField(first, "id", c.id);
        char text[sizeof c.title] = {};
        if (FindElementText(first, "title", text))
            CopyUtf8AsGbk(c.title, text);
        BytesField(first, "url", c.url);
        BytesField(first, "p2p", c.p2p);
        BytesField(first, "pic", c.pic);
        char mode[16] = {};
        FindElementText(first, "switch", mode);
        c.source = std::strcmp(mode, "1") == 0 ? 2 : 1;
    }
    return n;
}

std::optional<std::vector<RecommendItem>> ReadRecommendItems(const char* path) {
    auto doc = LoadCatalogueDocument(path);
    if (!doc)
        return std::nullopt;
    std::vector<RecommendItem> out;
    int position = 0;
    for (const XMLElement* e = doc->Root()->FirstChildElement(); e != nullptr;
         e = e->NextSiblingElement(), ++position) {
        const XMLElement* first = e->FirstChildElement();
        if (!Named(e, "item") || first == nullptr)
            continue;
        RecommendItem& r = out.emplace_back();
        r.position = position;
        BytesField(first, "id", r.id);
        r.title = WideField(first, "title");
        BytesField(first, "url", r.url);
        BytesField(first, "pic", r.pic);
        r.hot = IntField(first, "hot");
    }
    return out;
}

}  // namespace zavo
