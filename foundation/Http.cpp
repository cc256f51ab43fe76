#include "Http.h"

#include <cstring>

#include "AtomicFile.h"
#include "BoundedCopy.h"
#include "HttpTransfer.h"

namespace {

const char* AfterScheme(const char* url) {
    const char* scheme = std::strstr(url, "http://");
    return scheme != nullptr ? scheme + 7 : url;
}

int TransferInto(const zavo::HttpRequest& request, const char* file,
                 const std::atomic<bool>* stop) {
    zavo::AtomicFile out;
    bool opened = false;
    zavo::HttpCallbacks callbacks;
    callbacks.onResponse = [&](long, long long) {
        opened = file != nullptr && out.Open(file);
        return opened;  // no file to write: the body is not read
    };
    callbacks.onBody = [&](const char* data, std::size_t size) { return out.Write(data, size); };
    if (stop != nullptr) {
        callbacks.stopRequested = [stop] { return stop->load(std::memory_order_relaxed); };
    }
    zavo::HttpResult result = zavo::PerformHttp(request, callbacks);
    switch (result.outcome) {
        case zavo::HttpOutcome::NotSent:
        case zavo::HttpOutcome::Stopped:
            out.Abandon();
            return 0;
        case zavo::HttpOutcome::Complete:
        case zavo::HttpOutcome::Cut:
            out.Commit(false);
            return 1;
        case zavo::HttpOutcome::Refused:
            // The destination could not be created or written: the answer
            // came, so the transfer still counts as done.
            out.Abandon();
            return 1;
    }
    return 0;
}

}  // namespace

void SplitHost(const char* url, char* host) {
    if (host == nullptr)
        return;
    std::memset(host, 0, kHostBufferSize);
    if (url == nullptr)
        return;
    const char* rest = AfterScheme(url);
    const char* slash = std::strchr(rest, '/');
    size_t len = slash != nullptr ? static_cast<size_t>(slash - rest) : std::strlen(rest);
    zavo::CopyBytes(host, kHostBufferSize, rest, len);
}

const char* SplitPath(const char* url) {
    if (url == nullptr)
        return nullptr;
    return std::strchr(AfterScheme(url), '/');
}

int FetchToFile(const char* host, const char* path, const char* file, const char* headers) {
    zavo::HttpRequest request;
    request.verb = "GET";
    request.host = host;
    request.path = path;
    request.headers = headers;
    return TransferInto(request, file, nullptr);
}

int TransferToFile(const char* body, const char* verb, const std::atomic<bool>* stop,
                   const char* host, const char* path, const char* file, const char* headers) {
    zavo::HttpRequest request;
    request.verb = verb;
    request.host = host;
    request.path = path;
    request.headers = headers;
    request.body = body;
    return TransferInto(request, file, stop);
}
