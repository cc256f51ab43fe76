// Arbitrary URLs through SplitHost and SplitPath: the host stays within its
// buffer, the path points into the URL, and the request URL built from them
// is either refused or free of white space and control bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Http.h"
#include "HttpTransfer.h"
#include "TextCoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string url(reinterpret_cast<const char*>(data), size);
    url = url.c_str();  // the URLs of the system are terminated texts
    char host[kHostBufferSize + 1];
    host[kHostBufferSize] = 'x';
    SplitHost(url.c_str(), host);
    if (host[kHostBufferSize] != 'x' || std::strlen(host) >= kHostBufferSize)
        std::abort();
    const char* path = SplitPath(url.c_str());
    if (path != nullptr && (path < url.c_str() || path > url.c_str() + url.size() || *path != '/'))
        std::abort();
    std::string request = zavo::BuildHttpUrl(host, path);
    for (char c : request) {
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7F)
            std::abort();
    }
    std::string name = UrlFileName(url.c_str());
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos)
        std::abort();
    return 0;
}
