/*
 * Performs one blocking HTTP request with libcurl and streams the body to the caller's callbacks.
 * PerformHttp checks the host and verb, builds the URL and header list, and runs the transfer
 * while a Transfer on its stack records why it ended: stopped, refused by a callback, or over the
 * size bound. Afterwards those flags, curl's code and the last status together decide the outcome.
 * The process-wide limits are shared under a lock and copied at the start of each transfer.
 */
#include "HttpTransfer.h"

#include <curl/curl.h>
#include <strings.h>

#include <cctype>
#include <chrono>
#include <cstring>
#include <mutex>

#include "DebugLog.h"

namespace zavo {
namespace {

// Bodies are read in chunks of this size, the largest block held in memory.
// 1 KB chunks reach a third of curl's loopback throughput; 64 KB match it.
constexpr long kReadChunkBytes = 64 * 1024;
constexpr long kMaxRedirects = 10;

std::mutex g_limitsLock;
HttpLimits g_limits;  // guarded by g_limitsLock

// curl's global set-up must come before the first handle and must not run twice at once, so
// transfers starting on several threads meet at the once-flag.
void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Leaves out "/", "@", "?", "#" and spaces, so a host text cannot spill into another part of the
// URL.
bool HostCharOk(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_';
}

// "name", "name:port", "[v6]" or "[v6]:port"; the port 1-65535.
bool HostOk(const std::string& host) {
    if (host.empty())
        return false;
    size_t i = 0;
    if (host[0] == '[') {
        size_t close = host.find(']');
        // A closing bracket at index 1 is "[]", which holds no address.
        if (close == std::string::npos || close < 2)
            return false;
        for (i = 1; i < close; ++i) {
            char c = host[i];
            if (!(std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.'))
                return false;
        }
        i = close + 1;
    } else {
        while (i < host.size() && HostCharOk(host[i])) ++i;
        if (i == 0)
            return false;
    }
    if (i == host.size())
        return true;
    // At most five port digits, so port cannot pass 99999 and the sum below cannot overflow.
    // "a.com:" with nothing after the colon is refused too.
    if (host[i] != ':' || i + 1 == host.size() || host.size() - i - 1 > 5)
        return false;
    long port = 0;
    for (size_t j = i + 1; j < host.size(); ++j) {
        if (host[j] < '0' || host[j] > '9')
            return false;
        port = port * 10 + (host[j] - '0');
    }
    return port >= 1 && port <= 65535;
}

// The verb goes into the request line as it stands, so a space or line break in it would change
// the request.
bool VerbOk(const char* verb) {
    if (verb == nullptr || verb[0] == '\0')
        return false;
    for (const char* p = verb; *p; ++p) {
        if (!((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z') || *p == '-' || *p == '_')) {
            return false;
        }
    }
    return true;
}

// The state of one transfer, reached by curl's callbacks through their user pointer. It lives on
// PerformHttp's stack, which works because curl_easy_perform returns only when the callbacks are
// over. Once set, the flags stay set.
struct Transfer {
    CURL* curl = nullptr;
    const HttpCallbacks* callbacks = nullptr;
    long long maxBody = 0;
    bool started = false;  // onResponse was called
    bool stopped = false;
    bool refused = false;
    bool capped = false;
    long long bodyBytes = 0;

    bool Stop() {
        if (callbacks->stopRequested && callbacks->stopRequested())
            stopped = true;
        return stopped;
    }

    // Reports the answer to the caller, at most once per transfer. It waits for the first body
    // bytes, or for the end when there are none, so that the status is the final one and not that
    // of a redirect on the way. The length is -1 when the server gave none.
    bool Start() {
        started = true;
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        curl_off_t length = -1;
        curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        if (callbacks->onResponse && !callbacks->onResponse(status, length))
            refused = true;
        return !refused;
    }

    static size_t OnWrite(char* data, size_t size, size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        size_t n = size * count;
        if (!t->started && !t->Start())
            return 0;
        size_t take = n;
        // The part that still fits is delivered before the transfer ends. With maxBody 100 and 90
        // bytes read, a chunk of 16 passes on 10 and sets capped; a body of exactly 100 bytes does
        // not.
        if (t->bodyBytes + static_cast<long long>(n) > t->maxBody) {
            take = static_cast<size_t>(t->maxBody - t->bodyBytes);
            t->capped = true;
        }
        if (take > 0 && t->callbacks->onBody && !t->callbacks->onBody(data, take)) {
            t->refused = true;
            return 0;
        }
        t->bodyBytes += static_cast<long long>(take);
        // Returning fewer bytes than were offered makes curl end the transfer with a write error.
        // The flags tell PerformHttp which of the reasons it was.
        if (t->capped)
            return 0;
        if (t->Stop())
            return 0;
        return n;
    }

    static int OnProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        auto* t = static_cast<Transfer*>(self);
        // A nonzero return makes curl abort the transfer.
        return t->Stop() ? 1 : 0;
    }
};

// Splits the raw header text into curl's list. Lines may end in LF or CR LF, the last may lack an
// ending, and blank lines are dropped. The caller owns the list and must keep it until the
// transfer is over, since curl does not copy it.
curl_slist* HeaderList(const HttpRequest& request, bool post) {
    curl_slist* list = nullptr;
    bool hasContentType = false;
    if (request.headers != nullptr) {
        const char* p = request.headers;
        while (*p != '\0') {
            const char* end = std::strchr(p, '\n');
            size_t len = end == nullptr ? std::strlen(p) : static_cast<size_t>(end - p);
            std::string line(p, len);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (!line.empty()) {
                if (strncasecmp(line.c_str(), "content-type:", 13) == 0)
                    hasContentType = true;
                list = curl_slist_append(list, line.c_str());
            }
            p = end == nullptr ? p + len : end + 1;
        }
    }
    // Only the caller's headers go out: no "Expect: 100-continue" wait and,
    // for a POST, no form content type the caller did not ask for.
    list = curl_slist_append(list, "Expect:");
    // A name with nothing after the colon tells curl to leave out the header it would add by
    // itself.
    if (post && !hasContentType)
        list = curl_slist_append(list, "Content-Type:");
    return list;
}

}  // namespace

HttpLimits GetHttpLimits() {
    std::lock_guard<std::mutex> lock(g_limitsLock);
    return g_limits;
}

void SetHttpLimits(const HttpLimits& limits) {
    std::lock_guard<std::mutex> lock(g_limitsLock);
    g_limits = limits;
}

std::string BuildHttpUrl(const char* host, const char* path) {
    if (host == nullptr || !HostOk(host))
        return {};
    std::string url = "http://";
    url += host;
    // A path is never glued onto the host: "h" + "x" would name host "hx".
    if (path != nullptr && path[0] != '\0' && path[0] != '/')
        return {};
    // An absent path asks for the root.
    const char* p = path != nullptr && path[0] != '\0' ? path : "/";
    static const char kHex[] = "0123456789ABCDEF";
    for (; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        // Spaces, control bytes, non-ASCII bytes and "#" are escaped: a space becomes "%20", byte
        // 0xE4 "%E4". A bare "#" would start a fragment, which curl does not send. "%" passes
        // unchanged, so a path that is already escaped is not escaped twice.
        if (c <= 0x20 || c >= 0x7F || c == '#') {
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 15];
        } else {
            url += static_cast<char>(c);
        }
    }
    return url;
}

HttpResult PerformHttp(const HttpRequest& request, const HttpCallbacks& callbacks) {
    HttpResult result;
    std::string url = BuildHttpUrl(request.host, request.path);
    if (url.empty() || !VerbOk(request.verb)) {
        result.error = "unusable host or verb";
        return result;
    }
    InitCurlOnce();
    HttpLimits limits = GetHttpLimits();
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        result.error = "no curl handle";
        return result;
    }
    Transfer t;
    t.curl = curl;
    t.callbacks = &callbacks;
    // The process limit bounds every transfer; a request may only narrow it.
    t.maxBody = request.maxBodyBytes >= 0 && request.maxBodyBytes < limits.maxBodyBytes
                    ? request.maxBodyBytes
                    : limits.maxBodyBytes;
    // The comparison is case-sensitive: "post" passes VerbOk but goes out as a custom verb without
    // a body.
    bool post = std::strcmp(request.verb, "POST") == 0;
    curl_slist* headers = HeaderList(request, post);
    char errorText[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "zavo");
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    // Keeps curl from using signals for its time-outs, which would disturb a program with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
    // Together with the next option: less than 1 byte per second for stallSeconds ends the
    // transfer, so a slow but moving body is not cut by this limit.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, limits.stallSeconds);
    if (request.deadlineMs > 0)
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, request.deadlineMs);
    curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, kReadChunkBytes);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Transfer::OnWrite);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    // curl calls the progress function only once NOPROGRESS is switched off.
    if (callbacks.stopRequested) {
        // Polls the stop flag while nothing arrives (connect, wait for the answer).
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Transfer::OnProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    }
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    if (post) {
        const char* body = request.body != nullptr ? request.body : "";
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // The size is set explicitly from strlen, so a body ends at its first zero byte. curl
        // keeps only the pointer, and the text must stay valid until the transfer ends.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(std::strlen(body)));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body);
    } else if (std::strcmp(request.verb, "GET") != 0) {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.verb);
        // Without this curl would wait for a body that an answer to HEAD does not carry.
        if (std::strcmp(request.verb, "HEAD") == 0)
            curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    }

    const auto began = std::chrono::steady_clock::now();
    CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    result.status = status;
    // Status 0 means that no response arrived.
    bool answered = status != 0;
    // The stall limit also ends in a time-out: only one at the deadline is overdue.
    const long elapsedMs = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                 std::chrono::steady_clock::now() - began)
                                                 .count());
    // The 50 ms allow for a timer that fires slightly early. With a deadline of 1000, a time-out
    // at 960 ms is overdue; one at 900 ms is put down to another limit.
    result.overdue = code == CURLE_OPERATION_TIMEDOUT && request.deadlineMs > 0 &&
                     elapsedMs + 50 >= request.deadlineMs;
    result.overLimit = t.capped;
    // A redirect that could not be followed ends with its 3xx as the last
    // status: the answer asked for never came.
    bool unfollowed = code != CURLE_OK && status >= 300 && status < 400 && !t.started && !t.capped;
    // Must come before the outcome is chosen, because onResponse may still refuse here and set
    // t.refused.
    if (code == CURLE_OK && !t.started && !t.refused)
        t.Start();  // an empty body

    // The order matters: a stop, a refusal and the size bound each make curl return an error, so
    // the flags are asked before the code. A stop outranks a refusal.
    if (t.stopped) {
        result.outcome = HttpOutcome::Stopped;
    } else if (t.refused) {
        result.outcome = HttpOutcome::Refused;
    } else if (code == CURLE_OK) {
        result.outcome = HttpOutcome::Complete;
    } else if (unfollowed) {
        result.outcome = HttpOutcome::NotSent;
    } else if (answered || t.capped) {
        // The answer began; whatever part of the body came stays.
        if (!t.started)
            t.Start();
        result.outcome = t.refused ? HttpOutcome::Refused : HttpOutcome::Cut;
    } else {
        result.outcome = HttpOutcome::NotSent;
    }
    result.bodyBytes = t.bodyBytes;
    if (code != CURLE_OK) {
        // errorText is the more detailed text but may be empty, and then curl's general text for
        // the code is used.
        result.error = errorText[0] != '\0' ? errorText : curl_easy_strerror(code);
        // Reaching the size bound or being stopped is an end the caller asked for, so neither is
        // logged as an error.
        if (!t.capped && !t.stopped)
            DebugLog("http %s: %s", LogUrl(url.c_str()).c_str(), result.error.c_str());
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return result;
}

}  // namespace zavo
