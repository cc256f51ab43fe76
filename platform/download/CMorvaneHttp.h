// The download component: one object downloads one URL in the background and
// holds the body (in a file of its own under the temp folder) until the
// caller saves it. Qt-free; built on the foundation's HTTP transfer.
//
// Use (on a worker thread):
//   CMorvaneHttp http;
//   http.SendData("GET", url);
//   while (http.GetState() > 0) { progress = http.GetDownProgress(); sleep 10 ms; }
//   if (http.GetState() == 0 && http.SaveData(target) == 0) ...saved
// Picture names: snprintf(path, n, "%s%s", GetCacheFolder(), CMorvaneHttp::UrlToFileName(url));
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

class CMorvaneHttp {
public:
    // GetState values.
    static constexpr int kRunning = 1;
    static constexpr int kFinished = 0;
    static constexpr int kFailed = -1;  // also before the first SendData

    CMorvaneHttp();
    // Ends a transfer still running (within about a second) and deletes the
    // held body.
    virtual ~CMorvaneHttp();
    CMorvaneHttp(const CMorvaneHttp&) = delete;
    CMorvaneHttp& operator=(const CMorvaneHttp&) = delete;

    // Names the folder under the temp folder where bodies wait ("ZavoTV_HTTP"
    // unless changed). A name with a separator, "." or ".." is ignored. The
    // bodies that processes no longer running left there (transfers cut by
    // the end of their process) are deleted now and at the folder's first
    // use in a process.
    static void InitHttpPath(const char* name);

    // A bare file name for a URL, the same for the same URL: 40 hex digits of
    // the URL's SHA-1 and, when the URL's last path component has a short
    // alphanumeric extension, that extension (".jpg"). Never a separator or
    // "..", at most 46 characters. The text lives until the next call on the
    // same thread.
    static const char* UrlToFileName(const char* url);

    // Starts the transfer and returns at once: 1 started, 0 refused (no URL,
    // or a host or verb that cannot be used; the state is then failed). A
    // transfer still running is ended first. verb "POST" sends body; the
    // remaining arguments are accepted and unused.
    int SendData(const char* verb, const char* url, const char* headers, const char* body,
                 int flags, const char* referer, const char* cookie, const char* extra);
    int SendData(const char* verb, const char* url, const char* headers, const char* body,
                 const char* referer, const char* cookie, const char* extra);
    int SendData(const char* verb, const char* url);

    // kRunning while the transfer runs; kFinished when a success status (2xx)
    // and the whole body arrived; kFailed otherwise (no answer, an error
    // status, a body cut short or stalled). Any thread.
    int GetState() const { return state_.load(); }

    // The fraction of the body received, 0 to 1 (0 while the length is
    // unknown, 1 once finished). Any thread.
    double GetDownProgress() const;

    // Writes the body to path (atomically, flushed to disk). 0 when saved;
    // -1 while running, after a failure, or when path cannot be written.
    int SaveData(const char* path);

private:
    void Cancel();  // ends and joins the worker; caller holds control_
    void Run(std::string verb, std::string url, std::string headers, std::string body,
             std::string bodyFile);

    std::mutex control_;    // serialises SendData, SaveData and the destructor
    std::thread worker_;    // guarded by control_
    std::string bodyFile_;  // guarded by control_; written by the worker until it ends

    std::atomic<int> state_{kFailed};
    std::atomic<bool> abort_{false};
    std::atomic<long long> received_{0};
    std::atomic<long long> length_{-1};
};
