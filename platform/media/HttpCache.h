// The read-ahead cache of an on-demand http source: a downloader thread
// fetches the file with range requests into an unlinked temporary file,
// ahead of the demuxer's read position, and the demuxer reads from there.
// It also keeps the figures the player shows: speed, loaded and total.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>

struct AVIOContext;

namespace zavo {

class HttpCache {
public:
    struct Options {
        int openTimeoutMs = 10000;
        int stallTimeoutMs = 8000;
        // A dropped transfer is resumed from where it stopped this many times
        // in a row before the source counts as failed.
        int retries = 4;
        // The wait before a retry doubles from retryDelayMs up to retryMaxDelayMs.
        int retryDelayMs = 250;
        int retryMaxDelayMs = 4000;
        // The downloader stops this far ahead of the read position.
        std::int64_t aheadBytes = 64 * 1024 * 1024;
    };
    struct Figures {
        double speedKBps = -1;           // negative until measured
        std::int64_t loaded = 0;         // bytes held
        std::int64_t total = 0;          // bytes of the file, 0 when unknown
        std::int64_t contiguousEnd = 0;  // end of the cached run at the read position
    };

    HttpCache(std::string url, Options options);
    ~HttpCache();
    HttpCache(const HttpCache&) = delete;
    HttpCache& operator=(const HttpCache&) = delete;

    // Connects and starts the downloader. False when the address cannot be
    // opened (refused, 404, no answer within the open time-out); HttpStatus
    // then tells a missing file.
    bool Open();
    // Stops the downloader and makes every waiting Read fail.
    void Abort();

    // The demuxer's side (its own thread): FFmpeg read and seek callbacks.
    int Read(std::uint8_t* buf, int size);
    std::int64_t Seek(std::int64_t offset, int whence);
    static int ReadPacket(void* opaque, std::uint8_t* buf, int size);
    static std::int64_t SeekPacket(void* opaque, std::int64_t offset, int whence);

    Figures GetFigures() const;
    bool Failed() const;
    // True when the server answered that the file does not exist or is gone.
    bool NotFound() const { return notFound_.load(); }

private:
    void DownloadLoop();
    bool Connect(std::int64_t offset);
    // Waits before retry number `failures` (1, 2, ...); returns early on Abort.
    void Backoff(std::unique_lock<std::mutex>& lock, int failures);
    static int Interrupt(void* self);
    // Length of the cached run starting at pos; 0 when pos is not cached.
    std::int64_t CachedRunLocked(std::int64_t pos) const;
    void AddRangeLocked(std::int64_t start, std::int64_t end);

    const std::string url_;
    const Options options_;
    int fd_ = -1;
    std::thread downloader_;
    std::atomic<bool> aborted_{false};
    std::atomic<bool> notFound_{false};
    // Deadline of the current network call of the downloader (steady µs; 0 none).
    std::atomic<std::int64_t> deadline_{0};
    AVIOContext* http_ = nullptr;  // owned by the downloader thread after Open

    // Guarded by mutex_: shared by the demuxer, the downloader and the UI.
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::map<std::int64_t, std::int64_t> ranges_;  // start -> end, disjoint
    std::int64_t loaded_ = 0;
    std::int64_t total_ = 0;  // 0 when unknown
    bool totalKnown_ = false;
    std::int64_t readPos_ = 0;      // the demuxer's position
    std::int64_t downloadPos_ = 0;  // where the transfer is
    std::int64_t want_ = -1;        // a position the demuxer needs, -1 none
    bool failed_ = false;
    bool eof_ = false;  // the transfer reached the end of the file
    std::deque<std::pair<std::int64_t, std::int64_t>> samples_;  // (µs, bytes so far)
    std::int64_t received_ = 0;
    double speed_ = -1;
};

}  // namespace zavo
