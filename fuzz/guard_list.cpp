// Arbitrary bytes as the guard document: whatever is accepted has one
// fragment per child of the root, each within the 1,023 bytes of its field
// and without a zero byte.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "GuardList.h"
#include "XmlFields.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> fragments;
    if (!zavo::ParseGuardDocument(reinterpret_cast<const char*>(data), size, &fragments))
        return 0;
    zavo::XmlDocument doc;
    if (doc.document.Parse(reinterpret_cast<const char*>(data), size) != tinyxml2::XML_SUCCESS ||
        doc.Root() == nullptr)
        std::abort();  // accepted, so it must parse
    std::size_t children = 0;
    for (auto* e = doc.Root()->FirstChildElement(); e != nullptr; e = e->NextSiblingElement())
        ++children;
    if (children == 0 || fragments.size() != children)
        std::abort();
    for (const std::string& f : fragments) {
        if (f.size() > zavo::kFieldBufferSize - 1 || f.find('\0') != std::string::npos)
            std::abort();
    }
    return 0;
}
