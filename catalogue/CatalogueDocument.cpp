#include "CatalogueDocument.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "RecordText.h"

namespace zavo {
namespace {

// UTF-8 text of a display field is read up to this size: longer text is cut
// to the 1,023-byte GBK field anyway.
constexpr std::size_t kDisplayReadSize = 4096;
// Fields up to this size are read through a buffer on the stack.
constexpr std::size_t kLargestField = 2048;

}  // namespace

std::unique_ptr<XmlDocument> LoadCatalogueDocument(const char* path) {
    if (path == nullptr)
        return nullptr;
    struct stat st {};
    if (stat(path, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxDocumentBytes)
        return nullptr;
    std::unique_ptr<XmlDocument> doc = LoadXmlDocument(path);
    const tinyxml2::XMLElement* root = doc->Root();
    if (!doc->loaded || root == nullptr || std::strcmp(root->Name(), "root") != 0 ||
        root->FirstChildElement() == nullptr)
        return nullptr;
    return doc;
}

const tinyxml2::XMLElement* ChildElementAt(const tinyxml2::XMLElement* parent, int index) {
    if (parent == nullptr || index < 0)
        return nullptr;
    const tinyxml2::XMLElement* e = parent->FirstChildElement();
    for (int i = 0; e != nullptr && i < index; ++i) e = e->NextSiblingElement();
    return e;
}

int ChildElementCount(const tinyxml2::XMLElement* parent, int limit) {
    int n = 0;
    if (parent == nullptr)
        return 0;
    for (const tinyxml2::XMLElement* e = parent->FirstChildElement(); e != nullptr && n < limit;
         e = e->NextSiblingElement())
        ++n;
    return n;
}

const tinyxml2::XMLElement* ThirdChildList(const tinyxml2::XMLElement* root) {
    const tinyxml2::XMLElement* third = ChildElementAt(root, 2);
    if (third == nullptr || std::strcmp(third->Name(), "list") != 0)
        return nullptr;
    return third;
}

bool ReadBytesField(const tinyxml2::XMLElement* entry, const char* name, char* dst,
                    std::size_t size) {
    if (dst == nullptr || size == 0)
        return false;
    // One byte more than the field holds tells a text that would be cut.
    char small[kLargestField + 1];
    std::string large;
    char* buf = small;
    if (size > kLargestField) {
        large.assign(size + 1, '\0');
        buf = large.data();
    }
    buf[0] = '\0';
    FindElementText(entry, name, buf, size + 1);
    std::size_t n = std::strlen(buf);
    if (n == 0)
        return true;
    if (n >= size)
        return false;
    std::memcpy(dst, buf, n + 1);
    return true;
}

void ReadGbkField(const tinyxml2::XMLElement* entry, const char* name, char* dst,
                  std::size_t size) {
    char buf[kDisplayReadSize];
    buf[0] = '\0';
    FindElementText(entry, name, buf, sizeof buf);
    if (buf[0] != '\0')
        CopyUtf8AsGbk(dst, size, buf);
}

int32_t ReadIntField(const tinyxml2::XMLElement* entry, const char* name) {
    // Texts come trimmed (condensed white space), so 127 characters hold any
    // sign and the digits that decide the value (longer ones are clamped).
    char text[128];
    text[0] = '\0';
    FindElementText(entry, name, text);
    long long n = std::strtoll(text, nullptr, 10);
    if (n > INT32_MAX)
        n = INT32_MAX;
    if (n < INT32_MIN)
        n = INT32_MIN;
    return static_cast<int32_t>(n);
}

}  // namespace zavo
