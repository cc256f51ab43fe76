// Arbitrary documents through the field reader: parsed as a loaded file is,
// then every element is used as a walk start for names taken from the
// document, into small and full-size buffers.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "XmlFields.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zavo::XmlDocument record;
    record.loaded =
        record.document.Parse(reinterpret_cast<const char*>(data), size) == tinyxml2::XML_SUCCESS;
    const tinyxml2::XMLElement* root = record.Root();
    if (root == nullptr)
        return 0;
    std::vector<const tinyxml2::XMLElement*> elements;
    std::vector<const tinyxml2::XMLElement*> stack = {root};
    while (!stack.empty() && elements.size() < 256) {
        const tinyxml2::XMLElement* e = stack.back();
        stack.pop_back();
        elements.push_back(e);
        for (const tinyxml2::XMLElement* c = e->FirstChildElement(); c != nullptr;
             c = c->NextSiblingElement()) {
            stack.push_back(c);
        }
    }
    const char* names[] = {"title", "id", "url", elements.back()->Name(), root->Name()};
    for (const tinyxml2::XMLElement* start : elements) {
        for (const char* name : names) {
            char small[8];
            std::memset(small, 0, sizeof small);
            FindElementText(start, name, small);
            if (small[sizeof small - 1] != '\0')
                std::abort();
            char full[zavo::kFieldBufferSize] = {};
            FindElementText(start, name, full);
            if (full[sizeof full - 1] != '\0')
                std::abort();
            int value = 0;
            FindElementInt(name, &value, start);
        }
    }
    return 0;
}
