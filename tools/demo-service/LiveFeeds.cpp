#include "LiveFeeds.h"

#include <httplib.h>

#include <chrono>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "TsScanner.h"

namespace zavo::demo {
namespace {

using Clock = std::chrono::steady_clock;

// A wait for output never blocks longer than this, so drops, idling and
// shutdown take effect within it.
constexpr int kPollMs = 250;
constexpr size_t kReadBytes = 64 * 1024;
// A viewer that falls this far behind the feed is ended (it reconnects and
// starts again at the latest key frame); a group of pictures beyond this
// size means the stream has no usable key frames and is not kept.
constexpr size_t kMaxPendingBytes = 8 * 1024 * 1024;
constexpr size_t kMaxGopBytes = 4 * 1024 * 1024;

}  // namespace

struct LiveFeeds::Viewer {
    std::string pending;  // bytes not yet written to the connection
    bool synced = false;  // it started at a key frame
    bool ended = false;   // fell too far behind
};

struct LiveFeeds::Feed {
    std::string clip;
    ChildProcess ffmpeg;

    std::mutex lock;  // guards what follows
    std::condition_variable grew;
    std::string pat, pmt;  // the latest tables, one packet each
    std::string gop;       // packets since the latest video key frame; empty before the first
    std::vector<std::shared_ptr<Viewer>> viewers;
    Clock::time_point idleSince = Clock::now();
    bool ended = false;  // the feed makes no more bytes

    // Passes one packet to the group of pictures and every viewer.
    void Add(const unsigned char* packet, TsScanner::Kind kind) {
        const char* bytes = reinterpret_cast<const char*>(packet);
        const size_t size = TsScanner::kPacketBytes;
        switch (kind) {
            case TsScanner::Kind::kPat:
                pat.assign(bytes, size);
                break;
            case TsScanner::Kind::kPmt:
                pmt.assign(bytes, size);
                break;
            case TsScanner::Kind::kVideoKey:
                gop.clear();
                for (auto& v : viewers) {
                    if (v->synced)
                        continue;
                    v->pending = pat + pmt;
                    v->synced = true;
                }
                break;
            case TsScanner::Kind::kOther:
                break;
        }
        if (kind == TsScanner::Kind::kVideoKey || !gop.empty()) {
            gop.append(bytes, size);
            if (gop.size() > kMaxGopBytes)
                gop.clear();
        }
        for (auto& v : viewers) {
            if (!v->synced || v->ended)
                continue;
            v->pending.append(bytes, size);
            if (v->pending.size() > kMaxPendingBytes)
                v->ended = true;
        }
    }
};

LiveFeeds::LiveFeeds(int maxConnections, int idleStopSeconds)
    : max_(maxConnections), idleStopSeconds_(idleStopSeconds) {}

LiveFeeds::~LiveFeeds() {
    Shutdown();
}

int LiveFeeds::Feeds() const {
    std::lock_guard<std::mutex> hold(lock_);
    return static_cast<int>(feeds_.size());
}

void LiveFeeds::Shutdown() {
    shutdown_ = true;
    std::unique_lock<std::mutex> hold(lock_);
    pumpsEnded_.wait(hold, [this] { return pumps_ == 0; });
}

bool LiveFeeds::Serve(const std::string& clipPath, httplib::Response& res) {
    if (shutdown_ || ++active_ > max_) {
        --active_;
        res.status = 503;
        res.set_content("too many live connections\n", "text/plain");
        return false;
    }
    auto viewer = std::make_shared<Viewer>();
    std::shared_ptr<Feed> feed;
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (shutdown_) {  // checked again under lock_: Shutdown waits for every pump started before
            --active_;
            res.status = 503;
            res.set_content("the live feeds are shutting down\n", "text/plain");
            return false;
        }
        auto found = feeds_.find(clipPath);
        if (found != feeds_.end()) {
            feed = found->second;
        } else {
            feed = std::make_shared<Feed>();
            feed->clip = clipPath;
            // -flush_packets: each packet leaves ffmpeg as soon as it is muxed.
            std::vector<std::string> argv = {ChildProcess::Ffmpeg(),
                                             "-hide_banner",
                                             "-loglevel",
                                             "error",
                                             "-nostdin",
                                             "-re",
                                             "-stream_loop",
                                             "-1",
                                             "-i",
                                             clipPath,
                                             "-c",
                                             "copy",
                                             "-flush_packets",
                                             "1",
                                             "-f",
                                             "mpegts",
                                             "pipe:1"};
            if (!feed->ffmpeg.Start(argv, true)) {
                --active_;
                res.status = 500;
                res.set_content("cannot start the live feed\n", "text/plain");
                return false;
            }
            feeds_[clipPath] = feed;
            ++pumps_;
            std::thread([this, feed] { Pump(feed); }).detach();
        }
        // Under both locks: an idle feed is retired only under both too.
        std::lock_guard<std::mutex> holdFeed(feed->lock);
        if (!feed->gop.empty()) {
            viewer->pending = feed->pat + feed->pmt + feed->gop;
            viewer->synced = true;
        }
        feed->viewers.push_back(viewer);
    }

    const unsigned generation = dropGeneration_;
    auto started = std::make_shared<Clock::time_point>();  // when the first bytes went out
    res.set_header("Cache-Control", "no-cache");
    res.set_chunked_content_provider(
        "video/mp2t",
        [this, feed, viewer, generation, started](size_t, httplib::DataSink& sink) {
            std::string out;
            bool ended = false;
            {
                std::unique_lock<std::mutex> hold(feed->lock);
                feed->grew.wait_for(hold, std::chrono::milliseconds(kPollMs), [&] {
                    return !viewer->pending.empty() || viewer->ended || feed->ended;
                });
                out.swap(viewer->pending);
                ended = viewer->ended || feed->ended;
            }
            int after = dropAfter_;
            bool dropped = shutdown_ || generation != dropGeneration_ ||
                           (after > 0 && *started != Clock::time_point{} &&
                            Clock::now() - *started > std::chrono::seconds(after));
            if (dropped || (ended && out.empty())) {
                sink.done();  // the stream ends here; the viewer reconnects
                return true;
            }
            if (out.empty())
                return sink.is_writable();
            if (*started == Clock::time_point{})
                *started = Clock::now();
            return sink.write(out.data(), out.size());
        },
        [this, feed, viewer](bool) {
            {
                std::lock_guard<std::mutex> hold(feed->lock);
                auto& all = feed->viewers;
                for (auto it = all.begin(); it != all.end(); ++it) {
                    if (*it != viewer)
                        continue;
                    all.erase(it);
                    break;
                }
                if (all.empty())
                    feed->idleSince = Clock::now();
            }
            --active_;
        });
    return true;
}

bool LiveFeeds::Idle(const std::shared_ptr<Feed>& feed) {
    std::lock_guard<std::mutex> hold(lock_);
    {
        std::lock_guard<std::mutex> holdFeed(feed->lock);
        if (!feed->viewers.empty() ||
            Clock::now() - feed->idleSince <= std::chrono::seconds(idleStopSeconds_))
            return false;
    }
    // Under lock_: no viewer joins between the check and the removal.
    Retire(feed);
    return true;
}

void LiveFeeds::Retire(const std::shared_ptr<Feed>& feed) {
    auto found = feeds_.find(feed->clip);
    if (found != feeds_.end() && found->second == feed)
        feeds_.erase(found);
    std::lock_guard<std::mutex> holdFeed(feed->lock);
    feed->ended = true;
    feed->grew.notify_all();
}

void LiveFeeds::Pump(const std::shared_ptr<Feed>& feed) {
    TsScanner scanner;
    std::vector<char> buffer(kReadBytes);
    std::string carry;  // bytes of an incomplete packet
    bool retired = false;
    while (!shutdown_ && !(retired = Idle(feed))) {
        long n = feed->ffmpeg.Read(buffer.data(), buffer.size(), kPollMs);
        if (n == -1)
            continue;
        if (n <= 0)
            break;  // the feed ended or failed
        carry.append(buffer.data(), static_cast<size_t>(n));
        size_t at = 0;
        std::lock_guard<std::mutex> holdFeed(feed->lock);
        while (carry.size() - at >= TsScanner::kPacketBytes) {
            if (carry[at] != 0x47) {  // lost sync: on to the next sync byte
                ++at;
                continue;
            }
            auto* packet = reinterpret_cast<const unsigned char*>(carry.data() + at);
            feed->Add(packet, scanner.Note(packet));
            at += TsScanner::kPacketBytes;
        }
        carry.erase(0, at);
        feed->grew.notify_all();
    }
    if (!retired) {
        std::lock_guard<std::mutex> hold(lock_);
        Retire(feed);
    }
    feed->ffmpeg.Stop();
    std::lock_guard<std::mutex> hold(lock_);
    --pumps_;
    pumpsEnded_.notify_all();
}

}  // namespace zavo::demo
