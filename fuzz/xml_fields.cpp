// Arbitrary documents through the field reader: loaded with LoadXmlDocument,
// the loader every reader uses (the bytes wait in a memory file), then every
// element is used as a walk start for names taken from the document, into
// small and full-size buffers.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "XmlFields.h"

namespace {

// The memory file the input is loaded from, made once per process.
const std::string& InputPath() {
    static const std::string& path = *new std::string([] {
        int fd = ::memfd_create("xml_fields", MFD_CLOEXEC);
        if (fd < 0)
            std::abort();
        return "/proc/self/fd/" + std::to_string(fd);
    }());
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = InputPath();
    int fd = std::atoi(path.c_str() + std::strlen("/proc/self/fd/"));
    if (::ftruncate(fd, 0) != 0 ||
        (size > 0 && ::pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))) {
        std::abort();
    }
    std::unique_ptr<zavo::XmlDocument> record = LoadXmlDocument(path.c_str());
    if (record == nullptr)
        std::abort();
    const tinyxml2::XMLElement* root = record->Root();
    if (!record->loaded && root != nullptr)
        std::abort();  // a failed load never leaves a half document behind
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
