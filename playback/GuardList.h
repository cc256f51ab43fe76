// The guard list: the address fragments that mark protected streams, read
// once per run from the client API's "AntiTheftCategory" document. A reader
// sees no list or the whole list: the worker fills a private list and
// publishes it in one step.
// Use: zavo::GuardList guards;
//      guards.Start(zavo::GuardListPath(stamp), [] { zavo::ServiceClock::Process().Prime(); });
//      if (auto list = guards.Snapshot()) for (const std::string& f : *list) ...
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zavo {

// A guard document larger than this is refused unread.
constexpr std::int64_t kMaxGuardDocumentBytes = 32ll << 20;

// The cache file of the guard document for an owner's hour stamp.
std::string GuardListPath(const char* stamp);

// Reads a guard document's text: false when it does not parse, its root is
// not "root" or has no child element; otherwise *fragments gets the "url"
// text of every child of the root in document order ("" when absent, cut at
// 1,023 bytes).
bool ParseGuardDocument(const char* text, std::size_t size, std::vector<std::string>* fragments);

class GuardList {
public:
    using Fragments = std::vector<std::string>;

    GuardList() = default;
    // Stops a running fetch and joins the worker.
    ~GuardList();
    GuardList(const GuardList&) = delete;
    GuardList& operator=(const GuardList&) = delete;

    // Reads the file: false when it is missing, larger than
    // kMaxGuardDocumentBytes, or not a guard document (ParseGuardDocument);
    // otherwise its fragments become the published list.
    bool LoadGuardList(const std::string& file);
    // GET "http://" + apiHost + "/Client/guard" into file (apiHost:
    // Settings().clientApiHost when empty). True when an answer came.
    bool FetchGuardList(const std::string& file, const std::string& apiHost = "");

    // Starts the worker once: load; when that fails, fetch (from apiHost,
    // as FetchGuardList) and load once more; then run then (for instance,
    // priming the service clock). Later calls do nothing.
    void Start(const std::string& file, std::function<void()> then = {},
               const std::string& apiHost = "");
    // Waits until the worker has finished (for tests and tools).
    void Join();

    // The published list, or nullptr while none has been loaded.
    std::shared_ptr<const Fragments> Snapshot() const;

private:
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;  // guards list_, started_ and worker_
    std::shared_ptr<const Fragments> list_;
    bool started_ = false;
    std::thread worker_;
};

}  // namespace zavo
