/*
 * Serves blocking reads from a temporary file that a second thread fills over the network. Open
 * connects on the calling thread and then starts DownloadLoop, which picks a position, fetches a
 * chunk, writes it to the file and records its range. Read returns bytes from recorded ranges, or
 * posts the position it needs in want_ and waits. Both sides share one mutex and condition
 * variable, while network and file transfers run outside the lock. Moving the read position wakes
 * the downloader, which otherwise pauses when it is far enough ahead.
 */
#include "HttpCache.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
}

namespace zavo {

namespace {

// Monotonic, so a change of the system clock cannot stretch or cut short a deadline.
std::int64_t NowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

constexpr int kChunkBytes = 64 * 1024;
// A read this far past the transfer position starts a new range request
// instead of waiting for the transfer to get there.
constexpr std::int64_t kJumpGapBytes = 512 * 1024;
// The speed is averaged over this window of the transfer.
constexpr std::int64_t kSpeedWindowUs = 1'000'000;
// Shorter than this the first measurement is not a speed yet.
constexpr std::int64_t kSpeedMinSpanUs = 200'000;

int TempFile() {
    const char* dir = std::getenv("TMPDIR");
    std::string path =
        std::string(dir != nullptr && *dir != 0 ? dir : "/tmp") + "/zavo-cache-XXXXXX";
    // mkstemp writes the chosen name into its argument, so it needs a writable, zero-terminated
    // copy.
    std::vector<char> buf(path.begin(), path.end());
    buf.push_back(0);
    const int fd = ::mkstemp(buf.data());
    if (fd >= 0)
        ::unlink(buf.data());  // gone with the descriptor
    return fd;
}

}  // namespace

HttpCache::HttpCache(std::string url, Options options) : url_(std::move(url)), options_(options) {}

HttpCache::~HttpCache() {
    // The order matters: Abort interrupts a network call in progress and wakes the waits, and the
    // join must finish before the connection and descriptor the loop uses are closed.
    Abort();
    if (downloader_.joinable())
        downloader_.join();
    avio_closep(&http_);
    if (fd_ >= 0)
        ::close(fd_);
}

// FFmpeg polls this during blocking network calls, and a nonzero result ends the call. That is how
// both Abort and the deadlines take effect.
int HttpCache::Interrupt(void* opaque) {
    auto* self = static_cast<HttpCache*>(opaque);
    if (self->aborted_.load())
        return 1;
    const std::int64_t d = self->deadline_.load();
    return d != 0 && NowUs() > d ? 1 : 0;
}

// Leaves http_ open and positioned at the offset, or null on failure. An open connection is reused
// and moved by a seek. It runs in Open before the thread exists and afterwards on the downloader,
// so http_ itself needs no lock.
bool HttpCache::Connect(std::int64_t offset) {
    if (http_ == nullptr) {
        AVIOInterruptCB cb{&HttpCache::Interrupt, this};
        AVDictionary* opts = nullptr;
        // Our own range requests resume a dropped transfer; the protocol's
        // silent reconnect would hide the drops from the retry count.
        av_dict_set(&opts, "reconnect", "0", 0);
        deadline_ = NowUs() + std::int64_t{options_.openTimeoutMs} * 1000;
        const int rc = avio_open2(&http_, url_.c_str(), AVIO_FLAG_READ, &cb, &opts);
        deadline_ = 0;
        av_dict_free(&opts);
        if (rc < 0) {
            if (rc == AVERROR_HTTP_NOT_FOUND || rc == AVERROR_HTTP_FORBIDDEN ||
                rc == AVERROR_HTTP_OTHER_4XX) {
                // Makes DownloadLoop give up at once, without spending its retries.
                notFound_ = true;
            }
            http_ = nullptr;
            return false;
        }
        const std::int64_t size = avio_size(http_);
        std::lock_guard<std::mutex> lock(mutex_);
        // The first length learned is kept; later reconnects do not change it. avio_size returns a
        // negative value when the length is unknown.
        if (size > 0 && !totalKnown_) {
            total_ = size;
            totalKnown_ = true;
        }
    }
    if (avio_tell(http_) != offset) {
        deadline_ = NowUs() + std::int64_t{options_.openTimeoutMs} * 1000;
        const std::int64_t at = avio_seek(http_, offset, SEEK_SET);
        deadline_ = 0;
        if (at != offset) {
            avio_closep(&http_);
            return false;
        }
    }
    return true;
}

bool HttpCache::Open() {
    fd_ = TempFile();
    if (fd_ < 0)
        return false;
    if (!Connect(0))
        return false;
    // Started last, because the loop uses fd_ and http_ from its first pass.
    downloader_ = std::thread([this] { DownloadLoop(); });
    return true;
}

void HttpCache::Abort() {
    aborted_ = true;
    // Taking the lock before notifying closes a gap: a thread that has just seen aborted_ as false
    // still holds the mutex until it sleeps, so it cannot miss this wake-up.
    std::lock_guard<std::mutex> lock(mutex_);
    cv_.notify_all();
}

std::int64_t HttpCache::CachedRunLocked(std::int64_t pos) const {
    // upper_bound gives the first range starting after pos, so only the one before it can contain
    // pos. With ranges 0–100 and 200–300, pos 250 gives 50, while pos 100 gives 0 because ends are
    // exclusive.
    auto it = ranges_.upper_bound(pos);
    if (it == ranges_.begin())
        return 0;
    --it;
    return it->second > pos ? it->second - pos : 0;
}

// Keeps the ranges disjoint and loaded_ equal to their sum. Holding 0–100 and 150–200 (loaded_
// 150), adding 100–150 absorbs both, taking loaded_ down to 0, then stores 0–200 and sets it to
// 200.
void HttpCache::AddRangeLocked(std::int64_t start, std::int64_t end) {
    // Merge with every range it touches.
    auto it = ranges_.upper_bound(start);
    if (it != ranges_.begin()) {
        auto prev = std::prev(it);
        if (prev->second >= start) {
            it = prev;
        }
    }
    std::int64_t s = start, e = end;
    while (it != ranges_.end() && it->first <= e) {
        s = std::min(s, it->first);
        e = std::max(e, it->second);
        loaded_ -= it->second - it->first;
        it = ranges_.erase(it);
    }
    ranges_[s] = e;
    loaded_ += e - s;
}

void HttpCache::DownloadLoop() {
    std::vector<std::uint8_t> buf(kChunkBytes);
    int failures = 0;
    while (!aborted_) {
        std::int64_t target = 0;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            for (;;) {
                if (aborted_)
                    return;
                // A position Read asked for takes precedence over continuing the transfer, and is
                // consumed here so it is served once.
                if (want_ >= 0) {
                    target = want_;
                    want_ = -1;
                } else {
                    target = downloadPos_;
                }
                // Skips bytes already held: with 0–100 cached, a target of 40 becomes 100.
                target += CachedRunLocked(target);
                const bool complete = totalKnown_ && target >= total_;
                const bool farAhead = target - readPos_ > options_.aheadBytes;
                if (!failed_ && !complete && !farAhead)
                    break;
                // Sleeps until Read, Seek or Abort changes something. failed_ is not reset, so
                // after a failure the thread stays here until Abort.
                cv_.wait(lock);
            }
        }
        if (http_ == nullptr || target != avio_tell(http_)) {
            if (!Connect(target)) {
                // With 4 retries, four failures in a row are each followed by a wait and another
                // attempt; the fifth sets failed_.
                if (notFound_ || ++failures > options_.retries) {
                    std::lock_guard<std::mutex> lock(mutex_);
                    failed_ = true;
                    cv_.notify_all();
                    continue;
                }
                std::unique_lock<std::mutex> lock(mutex_);
                Backoff(lock, failures);
                continue;
            }
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (downloadPos_ != target || samples_.empty()) {
                // A new transfer: its speed counts from here.
                samples_.clear();
                samples_.emplace_back(NowUs(), received_);
            }
            downloadPos_ = target;
        }
        // Renewed for each read, so it limits the silence between chunks, not the length of the
        // whole transfer.
        deadline_ = NowUs() + std::int64_t{options_.stallTimeoutMs} * 1000;
        // Returns what has arrived instead of filling the buffer, so a waiting Read gets data
        // sooner.
        const int n = avio_read_partial(http_, buf.data(), static_cast<int>(buf.size()));
        deadline_ = 0;
        if (n > 0) {
            // Written before the range is recorded, so Read never finds a range whose bytes are
            // not in the file yet. pwrite and pread take explicit offsets, so the two threads
            // share the descriptor without disturbing each other.
            if (::pwrite(fd_, buf.data(), static_cast<size_t>(n), target) != n) {
                std::lock_guard<std::mutex> lock(mutex_);
                failed_ = true;
                cv_.notify_all();
                continue;
            }
            failures = 0;
            const std::int64_t now = NowUs();
            std::lock_guard<std::mutex> lock(mutex_);
            AddRangeLocked(target, target + n);
            downloadPos_ = target + n;
            received_ += n;
            samples_.emplace_back(now, received_);
            // Keeps one sample just older than the window as the base. With samples at 0, 0.4, 0.9
            // and 1.5 s, the first is dropped and the span is 1.1 s.
            while (samples_.size() > 2 && now - samples_[1].first > kSpeedWindowUs) {
                samples_.pop_front();
            }
            const std::int64_t span = now - samples_.front().first;
            const bool done = totalKnown_ && downloadPos_ >= total_;
            // A file that came whole faster than one measuring span still has a speed.
            if (span >= kSpeedMinSpanUs || (done && speed_ < 0)) {
                // 512 KiB over 0.5 s gives 1024. The 1000 µs floor keeps a near-zero span from
                // dividing by zero.
                speed_ = static_cast<double>(received_ - samples_.front().second) / 1024.0 /
                         (static_cast<double>(std::max<std::int64_t>(span, 1000)) / 1e6);
            }
            cv_.notify_all();
            continue;
        }
        if (aborted_)
            return;
        std::unique_lock<std::mutex> lock(mutex_);
        // An end of data at byte 600 of a known 1000 is not taken as the end; it falls through to
        // the resume below.
        if ((n == 0 || n == AVERROR_EOF) && (!totalKnown_ || downloadPos_ >= total_)) {
            // The server ended the body: with no length given, that is the end.
            if (!totalKnown_) {
                total_ = downloadPos_;
                totalKnown_ = true;
            }
            eof_ = true;
            cv_.notify_all();
            continue;
        }
        // Dropped or stalled before the end: resume with a range request.
        lock.unlock();
        // Closed without the lock, since closing may block and Read can go on serving cached bytes
        // meanwhile.
        avio_closep(&http_);
        lock.lock();
        if (++failures > options_.retries) {
            failed_ = true;
            cv_.notify_all();
            continue;
        }
        Backoff(lock, failures);
    }
}

void HttpCache::Backoff(std::unique_lock<std::mutex>& lock, int failures) {
    // With the default options the waits are 250, 500, 1000 and 2000 ms for failures 1 to 4.
    std::int64_t delay = std::max(1, options_.retryDelayMs);
    for (int i = 1; i < failures; ++i)
        delay = std::min<std::int64_t>(delay * 2, options_.retryMaxDelayMs);
    // The predicate looks at aborted_ alone, so a notify from Read or Seek does not shorten the
    // wait. The mutex is released while waiting.
    cv_.wait_for(lock, std::chrono::milliseconds(delay), [&] { return aborted_.load(); });
}

int HttpCache::Read(std::uint8_t* buf, int size) {
    std::unique_lock<std::mutex> lock(mutex_);
    std::int64_t seen = received_;
    std::int64_t progressAt = NowUs();
    for (;;) {
        if (aborted_)
            return AVERROR_EXIT;
        const std::int64_t pos = readPos_;
        const std::int64_t run = CachedRunLocked(pos);
        // Cached bytes are tried before the end and failure checks, so data already held is still
        // delivered after the download has failed.
        if (run > 0) {
            const int n = static_cast<int>(std::min<std::int64_t>(run, size));
            // Recorded ranges are never removed, so the run stays valid while the lock is released
            // for the disk read.
            lock.unlock();
            const ssize_t got = ::pread(fd_, buf, static_cast<size_t>(n), pos);
            lock.lock();
            if (got <= 0)
                return AVERROR(EIO);
            readPos_ = pos + got;
            // The advanced position may bring the downloader back within aheadBytes, so it has to
            // be woken.
            cv_.notify_all();
            return static_cast<int>(got);
        }
        if (totalKnown_ && pos >= total_)
            return AVERROR_EOF;
        if (failed_)
            return AVERROR(EIO);
        // With the transfer at 1000000, a read at 1200000 waits for it to arrive, while one at
        // 1600000 (past 1524288) or at 900000 asks for a jump.
        if ((pos < downloadPos_ || pos > downloadPos_ + kJumpGapBytes) && want_ != pos) {
            want_ = pos;
            cv_.notify_all();
        }
        // The short time-out lets the stall check below run even when nobody notifies.
        cv_.wait_for(lock, std::chrono::milliseconds(50));
        const std::int64_t now = NowUs();
        if (received_ != seen) {
            seen = received_;
            // Twice the stall time-out, 16 s by default, without a single new byte anywhere in the
            // file.
            progressAt = now;
        } else if (now - progressAt > std::int64_t{options_.stallTimeoutMs} * 1000 * 2) {
            // The downloader retries a stall itself; this bounds the wait
            // when even its retries bring nothing.
            return AVERROR(ETIMEDOUT);
        }
    }
}

std::int64_t HttpCache::Seek(std::int64_t offset, int whence) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A size query from FFmpeg; it must not move the read position.
    if (whence & AVSEEK_SIZE)
        return totalKnown_ ? total_ : AVERROR(ENOSYS);
    std::int64_t target = 0;
    switch (whence & ~AVSEEK_FORCE) {
        case SEEK_SET:
            target = offset;
            break;
        case SEEK_CUR:
            target = readPos_ + offset;
            break;
        case SEEK_END:
            if (!totalKnown_)
                return AVERROR(ENOSYS);
            target = total_ + offset;
            break;
        default:
            return AVERROR(EINVAL);
    }
    if (target < 0)
        return AVERROR(EINVAL);
    // No request is made here: the next Read asks for the position if it is not cached. A target
    // past a known end is accepted, and Read then reports the end of file.
    readPos_ = target;
    cv_.notify_all();
    return target;
}

int HttpCache::ReadPacket(void* opaque, std::uint8_t* buf, int size) {
    return static_cast<HttpCache*>(opaque)->Read(buf, size);
}

std::int64_t HttpCache::SeekPacket(void* opaque, std::int64_t offset, int whence) {
    return static_cast<HttpCache*>(opaque)->Seek(offset, whence);
}

HttpCache::Figures HttpCache::GetFigures() const {
    std::lock_guard<std::mutex> lock(mutex_);
    Figures f;
    f.speedKBps = speed_;
    f.loaded = loaded_;
    f.total = totalKnown_ ? total_ : 0;
    // With 0–300 cached and the read position at 100 this is 300; when that position is not
    // cached, it is the position itself.
    f.contiguousEnd = readPos_ + CachedRunLocked(readPos_);
    return f;
}

bool HttpCache::Failed() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return failed_;
}

}  // namespace zavo
