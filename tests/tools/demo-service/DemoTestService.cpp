/*
 * Starts the demo service once and gives the tests functions to fetch its answers and read their
 * fields. Keys() goes through Service(), so asking for a host name is enough to start it. FetchXml
 * stores an answer in a scratch file through FetchFile and parses that file, while Get keeps the
 * status and headers. Text, Int, Children and Child work on the parsed elements, which live no
 * longer than their XmlDocument.
 */
#include "DemoTestService.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "Http.h"
#include "ScratchFolder.h"

namespace zavo::demo::test {
namespace {

zavo::test::ScratchFolder& Scratch() {
    static zavo::test::ScratchFolder folder;
    return folder;
}

std::string MediaFolder() {
    // A variable that is set but empty counts as unset, and the folder is then
    // /tmp/demo-test-media.
    const char* build = std::getenv("ZAVO_BUILD_DIR");
    return std::string(build && *build ? build : "/tmp") + "/demo-test-media";
}

}  // namespace

DemoService& Service() {
    static std::once_flag once;
    static std::unique_ptr<DemoService> service;
    // Threads that arrive during the first start wait here until it is done.
    std::call_once(once, [] {
        DemoOptions options;
        options.dataDir = Scratch().File("demo");
        options.mediaDir = MediaFolder();
        options.address = "127.0.0.1";
        options.portBase = 0;
        options.maxLiveConnections = 3;
        options.liveIdleStop = 1;
        service = std::make_unique<DemoService>(options);
        std::string error;
        // Without the service no test here can give a meaningful result, so the program ends at
        // once.
        if (!service->Start(&error)) {
            std::fprintf(stderr, "demo service did not start: %s\n", error.c_str());
            std::abort();
        }
    });
    return *service;
}

const ServiceSettings& Keys() { return Service().ClientSettings(); }

std::string FetchFile(const std::string& host, const std::string& path) {
    // Atomic, so that fetches from several threads get different file names.
    static std::atomic<int> counter{0};
    std::string file = Scratch().File("fetch" + std::to_string(++counter));
    if (FetchToFile(host.c_str(), path.c_str(), file.c_str(), "") != 1) return {};
    return file;
}

std::unique_ptr<XmlDocument> FetchXml(const std::string& host, const std::string& path) {
    std::string file = FetchFile(host, path);
    return LoadXmlDocument(file.empty() ? "/nonexistent" : file.c_str());
}

httplib::Result Get(const std::string& host, const std::string& path, const httplib::Headers& headers) {
    httplib::Client client("http://" + host);
    client.set_connection_timeout(10);
    client.set_read_timeout(30);
    client.set_url_encode(false);  // the client's transfers send addresses as they are
    return client.Get(path.c_str(), headers);
}

std::string Text(const tinyxml2::XMLElement* start, const char* name) {
    char buffer[kFieldBufferSize] = {};
    FindElementText(start, name, buffer);
    return buffer;
}

int Int(const tinyxml2::XMLElement* start, const char* name) {
    int value = 0;
    FindElementInt(name, &value, start);
    return value;
}

int Children(const tinyxml2::XMLElement* e) {
    int n = 0;
    for (const tinyxml2::XMLElement* c = e ? e->FirstChildElement() : nullptr; c; c = c->NextSiblingElement()) ++n;
    return n;
}

const tinyxml2::XMLElement* Child(const tinyxml2::XMLElement* e, int n) {
    const tinyxml2::XMLElement* c = e ? e->FirstChildElement() : nullptr;
    while (c && n-- > 0) c = c->NextSiblingElement();
    return c;
}

std::string UrlEscape(const std::string& utf8) {
    std::string out;
    for (unsigned char c : utf8) {
        // isalnum depends on the locale; the second condition keeps bytes from 0x80 up escaped in
        // any locale.
        if (std::isalnum(c) && c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c == ' ') {
            out.push_back('+');
        } else {
            // Room for "%E6" and the closing zero.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

}  // namespace zavo::demo::test
