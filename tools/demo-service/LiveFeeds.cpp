#include "LiveFeeds.h"

#include <httplib.h>

#include <chrono>
#include <memory>
#include <vector>

#include "ChildProcess.h"

namespace zavo::demo {
namespace {

// A wait for output never blocks longer than this, so drops and shutdown
// take effect within it.
constexpr int kPollMs = 250;
constexpr size_t kChunkBytes = 64 * 1024;

struct Feed {
    ChildProcess ffmpeg;
    bool streaming = false;                          // the first bytes went out
    std::chrono::steady_clock::time_point started;  // when they did
    unsigned generation = 0;
    std::vector<char> buffer = std::vector<char>(kChunkBytes);
};

}  // namespace

LiveFeeds::LiveFeeds(int maxConnections) : max_(maxConnections) {}

bool LiveFeeds::Serve(const std::string& clipPath, httplib::Response& res) {
    if (shutdown_ || ++active_ > max_) {
        --active_;
        res.status = 503;
        res.set_content("too many live connections\n", "text/plain");
        return false;
    }
    auto feed = std::make_shared<Feed>();
    std::vector<std::string> argv = {ChildProcess::Ffmpeg(), "-hide_banner", "-loglevel", "error", "-nostdin",
                                     "-re", "-stream_loop", "-1", "-i", clipPath,
                                     "-c", "copy", "-f", "mpegts", "pipe:1"};
    if (!feed->ffmpeg.Start(argv, true)) {
        --active_;
        res.status = 500;
        res.set_content("cannot start the live feed\n", "text/plain");
        return false;
    }
    feed->generation = dropGeneration_;
    res.set_header("Cache-Control", "no-cache");
    res.set_content_provider(
        "video/mp2t",
        [this, feed](size_t, httplib::DataSink& sink) {
            if (shutdown_ || feed->generation != dropGeneration_) return false;
            int after = dropAfter_;
            if (after > 0 && feed->streaming &&
                std::chrono::steady_clock::now() - feed->started > std::chrono::seconds(after)) {
                return false;
            }
            long n = feed->ffmpeg.Read(feed->buffer.data(), feed->buffer.size(), kPollMs);
            if (n == -1) return sink.is_writable();
            if (n <= 0) return false;
            if (!feed->streaming) {
                feed->streaming = true;
                feed->started = std::chrono::steady_clock::now();
            }
            return sink.write(feed->buffer.data(), static_cast<size_t>(n));
        },
        [this, feed](bool) {
            feed->ffmpeg.Stop();
            --active_;
        });
    return true;
}

}  // namespace zavo::demo
