// One demo service for the whole test program, started on first use on free
// loopback ports (media shared with other test programs in the build tree),
// and small helpers that read its answers the way the client does: fetched
// with FetchToFile, read with the foundation's field reader.
#pragma once

#include <httplib.h>

#include <memory>
#include <string>

#include "DemoService.h"
#include "XmlFields.h"

namespace zavo::demo::test {

DemoService& Service();
const ServiceSettings& Keys();  // the settings the service wrote for the client

// GET http://host + path into a scratch file with the client's transfer;
// the file's path, or "" when no answer came.
std::string FetchFile(const std::string& host, const std::string& path);
std::unique_ptr<XmlDocument> FetchXml(const std::string& host, const std::string& path);
// A plain client for status codes and headers.
httplib::Result Get(const std::string& host, const std::string& path, const httplib::Headers& headers = {});

// Field reader shorthands (1,024-byte buffers).
std::string Text(const tinyxml2::XMLElement* start, const char* name);
int Int(const tinyxml2::XMLElement* start, const char* name);
// Number of child elements.
int Children(const tinyxml2::XMLElement* e);
// The n-th (0-based) child element, or nullptr.
const tinyxml2::XMLElement* Child(const tinyxml2::XMLElement* e, int n);
// "%XX" for every byte but ASCII letters and digits, "+" for a blank.
std::string UrlEscape(const std::string& utf8);

}  // namespace zavo::demo::test
