// The field reader every document reader uses: load a document from a file,
// then walk from the element that directly holds the wanted fields.
// Use: auto doc = LoadXmlDocument(path);
//      const tinyxml2::XMLElement* item = doc->Root() ? doc->Root()->FirstChildElement() : nullptr;
//      char title[1024] = {};  FindElementText(item, "title", title);
//      int id = 0;             FindElementInt("id", &id, item);
// The walk from an element: the element itself, else its first child element,
// else its next sibling element; it never climbs back to a parent.
#pragma once

#include <tinyxml2.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace zavo {

// A loaded document and whether loading succeeded. White space in texts is
// condensed (runs become one space, ends trimmed).
struct XmlDocument {
    tinyxml2::XMLDocument document{true, tinyxml2::COLLAPSE_WHITESPACE};
    bool loaded = false;
    // The root element, or nullptr when the file was missing or malformed.
    const tinyxml2::XMLElement* Root() const { return document.RootElement(); }
};

constexpr std::size_t kFieldBufferSize = 1024;

}  // namespace zavo

// The whole text of a document file for a reader that parses it itself:
// false when the path is no regular file, cannot be read, or holds more than
// maxBytes (such a file is left unread and named in the debug log).
bool ReadDocumentText(const std::string& path, std::int64_t maxBytes, std::string* text);

// Loads the file; a missing or malformed file (nesting deeper than the
// library's limit included) gives a record without a root element.
std::unique_ptr<zavo::XmlDocument> LoadXmlDocument(const char* path);

// Walks from start for an element named exactly name. On a match copies the
// value of its first child node into buf (cut at size - 1 bytes, terminated)
// and returns true; an element without children also gives true and leaves
// buf untouched. False when the walk ends without a match or start is null.
bool FindElementText(const tinyxml2::XMLElement* start, const char* name, char* buf,
                     std::size_t size);

template <std::size_t N>
bool FindElementText(const tinyxml2::XMLElement* start, const char* name, char (&buf)[N]) {
    return FindElementText(start, name, buf, N);
}

// Reads the field into a zeroed 1,024-byte buffer and stores its decimal
// value in *value (leading digits after optional white space and sign; no
// digits, or no such field, store 0; out-of-range values are clamped).
// Returns what FindElementText returned.
bool FindElementInt(const char* name, int* value, const tinyxml2::XMLElement* start);
