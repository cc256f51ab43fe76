/*
 * Fetches a URL on a worker thread into a temporary body file, which SaveData can then copy to its
 * destination. SendData ends any earlier transfer, creates the file and starts Run; Run writes the
 * body and publishes the final state last. Progress is read from atomic counters without a lock.
 * control_ serializes SendData, SaveData and the destructor, and Run must never take it, because
 * they join the worker while holding it.
 */
#include "CMorvaneHttp.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "AtomicFile.h"
#include "Digest.h"
#include "Folders.h"
#include "Http.h"
#include "HttpTransfer.h"
#include "ProcessAlive.h"

namespace {

std::mutex g_pathLock;
// Guarded by g_pathLock. Never destroyed: transfers may still run at exit.
std::string& g_pathName = *new std::string("ZavoTV_HTTP");
bool g_swept = false;  // guarded by g_pathLock: orphans of the folder removed

constexpr std::size_t kMaxExtension = 5;

// Held bodies are "body-<pid>-XXXXXX": the id of the process that waits for them.
constexpr char kBodyPrefix[] = "body-";

// Deletes the bodies of processes that no longer run (transfers cut by the
// end of their process).
void RemoveOrphanBodies(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return;
    while (struct dirent* e = ::readdir(dir)) {
        long pid = 0;
        char rest[16] = {};
        // The length check makes the match exact. "body-1234-Ab3xYz" is 5 + 4 + 1 + 6 = 16
        // characters and passes; "body-0123-Ab3xYz" parses as pid 123, expects 15 and is left
        // alone, as is a name with trailing text.
        if (std::sscanf(e->d_name, "body-%ld-%6[A-Za-z0-9]", &pid, rest) == 2 &&
            std::strlen(rest) == 6 &&
            std::strlen(e->d_name) ==
                std::strlen(kBodyPrefix) + std::to_string(pid).size() + 1 + 6 &&
            !zavo::ProcessAlive(pid)) {
            ::unlinkat(::dirfd(dir), e->d_name, 0);
        }
    }
    ::closedir(dir);
}

std::string BodyFolder() {
    std::string name;
    bool sweep = false;
    {
        // The sweep is claimed under the lock, so one caller does it, while the file work runs
        // after the lock is released.
        std::lock_guard<std::mutex> lock(g_pathLock);
        name = g_pathName;
        sweep = !g_swept;
        g_swept = true;
    }
    // The result is not checked because the folder usually exists already; if it could not be
    // made, mkstemp in SendData fails.
    std::string folder = std::string(GetTempFolder()) + "/" + name;
    ::mkdir(folder.c_str(), 0700);
    if (sweep)
        RemoveOrphanBodies(folder);  // the first use in this process
    return folder;
}

}  // namespace

CMorvaneHttp::CMorvaneHttp() = default;

CMorvaneHttp::~CMorvaneHttp() {
    std::lock_guard<std::mutex> lock(control_);
    Cancel();
}

void CMorvaneHttp::InitHttpPath(const char* name) {
    // The name must be a single path component of at most 64 bytes; otherwise the current one
    // stays. Transfers already running keep their full path and are not moved.
    if (name == nullptr || name[0] == '\0' || std::strchr(name, '/') != nullptr ||
        std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0 || std::strlen(name) > 64) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(g_pathLock);
        g_pathName = name;
        g_swept = false;
    }
    BodyFolder();  // start-up: bodies left by ended processes go now
}

const char* CMorvaneHttp::UrlToFileName(const char* url) {
    thread_local std::string name;
    std::string u = url != nullptr ? url : "";
    // The whole URL is hashed, query included, so addresses differing only there get different
    // names. The returned pointer is valid until the next call on the same thread.
    name = zavo::Sha1Hex(u);
    // The extension of the last path component, query and fragment left out.
    std::string last = u.substr(0, u.find_first_of("?#"));
    std::size_t slash = last.find_last_of("/\\");
    if (slash != std::string::npos)
        last = last.substr(slash + 1);
    std::size_t dot = last.rfind('.');
    if (dot != std::string::npos) {
        // "a/Pic.JPG?v=2" gives "jpg"; an extension that is empty, longer than five characters or
        // not purely letters and digits is left off.
        std::string ext = last.substr(dot + 1);
        bool ok = !ext.empty() && ext.size() <= kMaxExtension;
        for (char& c : ext) {
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
            ok = ok && ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'));
        }
        if (ok)
            name += "." + ext;
    }
    return name.c_str();
}

int CMorvaneHttp::SendData(const char* verb, const char* url, const char* headers, const char* body,
                           int, const char*, const char*, const char*) {
    std::lock_guard<std::mutex> lock(control_);
    Cancel();
    // Set before the checks, so an early return reads as failed, with no progress and an unknown
    // length.
    state_ = kFailed;
    received_ = 0;
    length_ = -1;
    if (url == nullptr || url[0] == '\0')
        return 0;
    char host[kHostBufferSize] = {};
    SplitHost(url, host);
    const char* path = SplitPath(url);
    const char* v = verb != nullptr && verb[0] != '\0' ? verb : "GET";
    if (zavo::BuildHttpUrl(host, path).empty())
        return 0;

    std::string pattern = BodyFolder() + "/" + kBodyPrefix +
                          std::to_string(static_cast<long>(::getpid())) + "-XXXXXX";
    // mkstemp replaces the X's in pattern and creates the file, which reserves the name; Run opens
    // it again by that name.
    int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return 0;
    ::close(fd);
    bodyFile_ = pattern;
    abort_ = false;
    // Set before the thread starts, or it could overwrite the state a quick worker has already
    // published. The worker gets its own copies of the strings, so the caller's pointers need not
    // outlive this call.
    state_ = kRunning;
    worker_ = std::thread(&CMorvaneHttp::Run, this, std::string(v), std::string(url),
                          std::string(headers != nullptr ? headers : ""),
                          std::string(body != nullptr ? body : ""), bodyFile_);
    return 1;
}

int CMorvaneHttp::SendData(const char* verb, const char* url, const char* headers, const char* body,
                           const char* referer, const char* cookie, const char* extra) {
    return SendData(verb, url, headers, body, 0, referer, cookie, extra);
}

int CMorvaneHttp::SendData(const char* verb, const char* url) {
    return SendData(verb, url, "", "", 0, "", "", "");
}

double CMorvaneHttp::GetDownProgress() const {
    if (state_.load() == kFinished)
        return 1.0;
    long long length = length_.load();
    // An unknown length reads as 0 until the transfer finishes. 3 of 12 bytes give 0.25, and a
    // body longer than announced is capped at 1.
    if (length <= 0)
        return 0.0;
    double f = static_cast<double>(received_.load()) / static_cast<double>(length);
    return f > 1.0 ? 1.0 : f;
}

int CMorvaneHttp::SaveData(const char* path) {
    std::lock_guard<std::mutex> lock(control_);
    // A transfer still running gives -1 at once instead of a wait. The body file stays after a
    // copy, so it can be saved again until the next SendData.
    if (path == nullptr || state_.load() != kFinished || bodyFile_.empty())
        return -1;
    if (worker_.joinable())
        worker_.join();  // finished: the worker is ending
    return zavo::AtomicFile::Copy(bodyFile_, path, true) ? 0 : -1;
}

void CMorvaneHttp::Cancel() {
    // The worker must have ended before its file is removed and bodyFile_ is cleared. After that
    // SaveData returns -1, even if state_ still says finished.
    abort_ = true;
    if (worker_.joinable())
        worker_.join();
    if (!bodyFile_.empty()) {
        ::unlink(bodyFile_.c_str());
        bodyFile_.clear();
    }
}

void CMorvaneHttp::Run(std::string verb, std::string url, std::string headers, std::string body,
                       std::string bodyFile) {
    char host[kHostBufferSize] = {};
    SplitHost(url.c_str(), host);
    zavo::HttpRequest request;
    // The request holds pointers into this function's own strings and host buffer, so those must
    // outlive PerformHttp.
    request.verb = verb.c_str();
    request.host = host;
    request.path = SplitPath(url.c_str());
    request.headers = headers.empty() ? nullptr : headers.c_str();
    request.body = body.c_str();

    // Without O_CREAT, a body file that has vanished makes the transfer fail instead of being
    // created anew.
    int fd = ::open(bodyFile.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    bool success = false;
    zavo::HttpCallbacks callbacks;
    callbacks.onResponse = [&](long status, long long length) {
        success = status >= 200 && status < 300;
        length_ = length;
        return success;  // an error page is not the body asked for
    };
    callbacks.onBody = [&](const char* data, std::size_t size) {
        while (size > 0) {
            // write may take only part of the data, so the loop continues from where it stopped; a
            // signal just repeats the call.
            ssize_t n = ::write(fd, data, size);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            data += n;
            size -= static_cast<std::size_t>(n);
            received_ += n;
        }
        return true;
    };
    callbacks.stopRequested = [this] { return abort_.load(); };
    zavo::HttpResult result;
    if (fd >= 0)
        result = zavo::PerformHttp(request, callbacks);
    // Closing can report a write error that came late, so it must count before the state is set.
    if (fd >= 0 && ::close(fd) != 0)
        success = false;
    // Once kFinished is visible, the file is complete and closed, which SaveData relies on.
    state_ =
        fd >= 0 && success && result.outcome == zavo::HttpOutcome::Complete ? kFinished : kFailed;
}
