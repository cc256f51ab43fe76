#include "XmlFields.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "BoundedCopy.h"
#include "DebugLog.h"

bool ReadDocumentText(const std::string& path, std::int64_t maxBytes, std::string* text) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    if (st.st_size > maxBytes) {
        zavo::DebugLog("%s: %lld bytes, not read", path.c_str(), static_cast<long long>(st.st_size));
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open())
        return false;
    text->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

std::unique_ptr<zavo::XmlDocument> LoadXmlDocument(const char* path) {
    auto record = std::make_unique<zavo::XmlDocument>();
    if (path == nullptr)
        return record;
    record->loaded = record->document.LoadFile(path) == tinyxml2::XML_SUCCESS;
    if (!record->loaded)
        record->document.Clear();
    return record;
}

bool FindElementText(const tinyxml2::XMLElement* start, const char* name, char* buf,
                     std::size_t size) {
    if (name == nullptr)
        return false;
    for (const tinyxml2::XMLElement* e = start; e != nullptr;) {
        if (std::strcmp(e->Name(), name) == 0) {
            const tinyxml2::XMLNode* child = e->FirstChild();
            if (child != nullptr && child->Value() != nullptr) {
                zavo::CopyText(buf, size, child->Value());
            }
            return true;
        }
        const tinyxml2::XMLElement* next = e->FirstChildElement();
        e = next != nullptr ? next : e->NextSiblingElement();
    }
    return false;
}

bool FindElementInt(const char* name, int* value, const tinyxml2::XMLElement* start) {
    char text[zavo::kFieldBufferSize] = {};
    bool found = FindElementText(start, name, text);
    long long n = std::strtoll(text, nullptr, 10);
    if (n > INT_MAX)
        n = INT_MAX;
    if (n < INT_MIN)
        n = INT_MIN;
    if (value != nullptr)
        *value = static_cast<int>(n);
    return found;
}
