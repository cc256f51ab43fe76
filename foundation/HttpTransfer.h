// One plain-HTTP request on libcurl with the settings every transfer of the
// system shares: user agent "zavo", direct connection (no proxy, environment
// proxies ignored), no cache, "http" only (redirects followed, to http only),
// the path sent exactly as given, and limits so that a silent server cannot
// hold a thread forever. FetchToFile, TransferToFile and the download
// component build on it; other code calls those instead.
// Use: zavo::HttpRequest r{"GET", host, path}; zavo::PerformHttp(r, callbacks).
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace zavo {

// Limits of every transfer of the process.
struct HttpLimits {
    // Connecting (name lookup and TCP handshake) may take this long.
    long connectTimeoutMs = 15000;
    // A transfer that receives nothing for this long (waiting for the answer
    // or within the body) ends: a stalled server frees the thread.
    long stallSeconds = 30;
    // Bodies are cut at this size; an endless body ends like a cut one.
    long long maxBodyBytes = 1LL << 30;
};

HttpLimits GetHttpLimits();
// For tests and tools; applies to transfers started afterwards.
void SetHttpLimits(const HttpLimits& limits);

struct HttpRequest {
    const char* verb = "GET";       // "POST" sends body; any other verb sends none
    const char* host = "";          // "name" or "name:port" (port 80 when absent)
    const char* path = nullptr;     // from "/" on, query included; nullptr asks for "/"
    const char* headers = nullptr;  // raw header lines, each ending in CR LF; may be empty
    const char* body = nullptr;     // POST body (its string length is sent)
    // A body longer than this ends the transfer (overLimit); -1 takes the
    // process limit (HttpLimits::maxBodyBytes), which a request may only narrow.
    long long maxBodyBytes = -1;
    // The whole transfer, connect to last byte, may take this long (overdue
    // after it); 0 for no deadline beside the stall limit.
    long deadlineMs = 0;
};

struct HttpCallbacks {
    // Called once, when the final response begins (before its first body
    // byte, or at its end when it has none): status and body length (-1 when
    // unknown). Returning false ends the transfer (outcome Refused).
    std::function<bool(long status, long long length)> onResponse;
    // Each chunk of the body as read. Returning false ends the transfer.
    std::function<bool(const char* data, std::size_t size)> onBody;
    // Polled after each chunk and about once a second while waiting; true
    // ends the transfer (outcome Stopped).
    std::function<bool()> stopRequested;
};

enum class HttpOutcome {
    NotSent,   // bad host or path, no connection, no answer at all, or a
               // redirect that could not be followed (unreachable target, a
               // scheme other than http, too many hops)
    Complete,  // the whole body arrived
    Cut,       // the answer began, then the body ended early (closed, stalled, too long)
    Stopped,   // stopRequested said so
    Refused,   // a callback returned false
};

struct HttpResult {
    HttpOutcome outcome = HttpOutcome::NotSent;
    long status = 0;          // 0 when no answer
    long long bodyBytes = 0;  // bytes handed to onBody
    std::string error;        // libcurl's text when the transfer failed
    bool overLimit = false;   // the body was longer than the request's bound (outcome Cut)
    bool overdue = false;     // the deadline ended the transfer (outcome Cut or NotSent)
};

// Performs one request, blocking the calling thread. Thread-safe; every call
// has its own handles.
HttpResult PerformHttp(const HttpRequest& request, const HttpCallbacks& callbacks);

// The URL a request goes to, or "" when the host is unusable or the path does
// not begin with "/" (nullptr and "" ask for "/"). Bytes outside printable
// ASCII, and "#", in the path are sent percent-encoded.
std::string BuildHttpUrl(const char* host, const char* path);

}  // namespace zavo
