/*
 * Runs a blocking HTTP request and stores the response body in a file, reporting 1 or 0. The
 * public transfer functions fill an HttpRequest and end in TransferInto, which feeds PerformHttp's
 * callbacks into an AtomicFile and then commits or abandons it by the outcome. Calls without
 * options take a copy of the shared document bounds under a lock, so a later change does not touch
 * a running transfer.
 */
#include "Http.h"

#include <cstring>
#include <mutex>

#include "AtomicFile.h"
#include "BoundedCopy.h"
#include "DebugLog.h"
#include "HttpTransfer.h"

namespace {

std::mutex g_documentLock;
zavo::TransferOptions g_document{zavo::kDocumentMaxBytes, zavo::kDocumentDeadlineMs};  // guarded

const char* AfterScheme(const char* url) {
    const char* scheme = std::strstr(url, "http://");
    return scheme != nullptr ? scheme + 7 : url;
}

int TransferInto(zavo::HttpRequest request, const char* file, const std::atomic<bool>* stop,
                 const zavo::TransferOptions& options) {
    // 0 or less leaves the request's own default in place. request is a by-value copy, so the
    // caller's bounds stay unchanged.
    if (options.maxBodyBytes > 0)
        request.maxBodyBytes = options.maxBodyBytes;
    if (options.deadlineMs > 0)
        request.deadlineMs = options.deadlineMs;
    zavo::AtomicFile out;
    bool opened = false;
    bool writeFailed = false;
    zavo::HttpCallbacks callbacks;
    // Runs once, before any body bytes, so the file is open by the time onBody writes. Returning
    // false ends the transfer as Refused, which counts as 1 below because writeFailed is still
    // false.
    callbacks.onResponse = [&](long, long long) {
        opened = file != nullptr && out.Open(file);
        return opened;  // no file to write: the body is not read
    };
    callbacks.onBody = [&](const char* data, std::size_t size) {
        // Kept apart from the outcome because a failed write also ends as Refused, and only this
        // flag tells it from a file that never opened.
        writeFailed = !out.Write(data, size);
        return !writeFailed;
    };
    // Without a stop flag the callback stays empty, and PerformHttp then installs no polling at
    // all.
    if (stop != nullptr) {
        callbacks.stopRequested = [stop] { return stop->load(std::memory_order_relaxed); };
    }
    zavo::HttpResult result = zavo::PerformHttp(request, callbacks);
    if (writeFailed)
        zavo::DebugLog("http %s: the body could not be written to %s",
                       zavo::LogUrl(zavo::BuildHttpUrl(request.host, request.path).c_str()).c_str(),
                       file);
    switch (result.outcome) {
        case zavo::HttpOutcome::NotSent:
        case zavo::HttpOutcome::Stopped:
            out.Abandon();
            return 0;
        case zavo::HttpOutcome::Complete:
        case zavo::HttpOutcome::Cut:
            // Past the size or the deadline the body is not the document:
            // the older copy stays so the reader falls back to it.
            if (result.overLimit || result.overdue) {
                out.Abandon();
                return 0;
            }
            // A destination that cannot take the name (rename refused) is
            // skipped like one that cannot be created: still 1.
            out.Commit(false);
            return 1;
        case zavo::HttpOutcome::Refused:
            out.Abandon();
            // A destination that cannot be created still counts as done (the
            // answer came); one that fails while the body is written does not.
            return writeFailed ? 0 : 1;
    }
    // Reached only by an outcome value that has no case above; it counts as a failure.
    return 0;
}

}  // namespace

void SplitHost(const char* url, char* host) {
    if (host == nullptr)
        return;
    // Clears the full kHostBufferSize whatever the host's length, so host must really be that
    // large. A null url leaves it as "".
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

namespace zavo {

TransferOptions DocumentTransferOptions() {
    std::lock_guard<std::mutex> lock(g_documentLock);
    return g_document;
}

void SetDocumentTransferOptions(const TransferOptions& options) {
    std::lock_guard<std::mutex> lock(g_documentLock);
    g_document = options;
}

}  // namespace zavo

int FetchToFile(const char* host, const char* path, const char* file, const char* headers) {
    return FetchToFile(host, path, file, headers, zavo::DocumentTransferOptions());
}

int FetchToFile(const char* host, const char* path, const char* file, const char* headers,
                const zavo::TransferOptions& options) {
    zavo::HttpRequest request;
    request.verb = "GET";
    request.host = host;
    request.path = path;
    request.headers = headers;
    return TransferInto(request, file, nullptr, options);
}

int TransferToFile(const char* body, const char* verb, const std::atomic<bool>* stop,
                   const char* host, const char* path, const char* file, const char* headers) {
    return TransferToFile(body, verb, stop, host, path, file, headers,
                          zavo::DocumentTransferOptions());
}

int TransferToFile(const char* body, const char* verb, const std::atomic<bool>* stop,
                   const char* host, const char* path, const char* file, const char* headers,
                   const zavo::TransferOptions& options) {
    zavo::HttpRequest request;
    request.verb = verb;
    request.host = host;
    request.path = path;
    request.headers = headers;
    request.body = body;
    return TransferInto(request, file, stop, options);
}
