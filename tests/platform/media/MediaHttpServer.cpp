/*
 * Serves registered files and an endless looped stream from a background thread, while the test
 * thread changes the settings through the public methods. Each live request copies the settings
 * under the mutex, picks an error or a start position, then hands cpp-httplib a callback that
 * sends paced chunks until it returns false. Settings therefore act on connections opened later,
 * not on those already streaming.
 */
#include "MediaHttpServer.h"

#include <httplib.h>

#include <fstream>
#include <iterator>

namespace zavo::test {

namespace {

// A file that cannot be opened gives an empty string, which makes a live source answer 404.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

constexpr std::size_t kTsPacket = 188;
constexpr int kSendPeriodMs = 40;

}  // namespace

MediaHttpServer::MediaHttpServer() : server_(std::make_unique<httplib::Server>()) {
    // One entry is recorded per request, in order of arrival, even for unknown names; a request
    // without a Range header adds an empty string.
    server_->Get("/files/(.+)", [this](const httplib::Request& req, httplib::Response& res) {
        std::string path;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ranges_.push_back(req.get_header_value("Range"));
            auto it = files_.find(req.matches[1]);
            if (it != files_.end())
                path = it->second;
        }
        if (path.empty()) {
            res.status = 404;
            res.set_content("<html>no such file</html>", "text/html");
            return;
        }
        // cpp-httplib answers a Range header with 206 and the asked part.
        res.set_content(ReadFile(path), "application/octet-stream");
    });
    server_->Get("/live.ts", [this](const httplib::Request&, httplib::Response& res) {
        // The value before the increment numbers the connections from 0, and requests answered
        // with an error count too.
        const int n = liveConnections_.fetch_add(1);
        std::string data;
        double rate = 0;
        std::size_t dropAt = 0;
        AfterDrop after = AfterDrop::kServe;
        bool dropped = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            data = live_;
            rate = liveBytesPerSecond_;
            if (n < dropConnections_)
                dropAt = dropBytes_;
            // With DropLive(2, ...), connections 0 and 1 are cut and connection 2 onward gets the
            // AfterDrop behaviour; a count of 0 turns this off.
            dropped = n >= dropConnections_ && dropConnections_ > 0;
            after = after_;
        }
        if (dropped && after == AfterDrop::kNotFound) {
            res.status = 404;
            res.set_content("<html>channel ended</html>", "text/html");
            return;
        }
        if (dropped && after == AfterDrop::kServerError) {
            res.status = 503;
            res.set_content("<html>relay unavailable</html>", "text/html");
            return;
        }
        // Also keeps the modulo by data.size() below from dividing by zero.
        if (data.empty() || rate <= 0) {
            res.status = 404;
            return;
        }
        // Join the stream where "now" is, on a packet boundary.
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
        // At 18800 bytes per second and 188000 bytes of data, 12.505 s gives 235094, which wraps
        // to 47094 and rounds down to 47000.
        std::size_t pos = static_cast<std::size_t>(elapsed * rate) % data.size();
        pos -= pos % kTsPacket;
        auto sent = std::make_shared<std::size_t>(0);
        auto at = std::make_shared<std::size_t>(pos);
        // Whole packets per period, at least one: 250000 bytes per second gives 10000, rounded
        // down to 9964.
        const std::size_t chunk = std::max<std::size_t>(
            kTsPacket,
            static_cast<std::size_t>(rate * kSendPeriodMs / 1000.0) / kTsPacket * kTsPacket);
        // The callback runs many times, so its progress lives behind shared pointers that outlast
        // each call.
        res.set_chunked_content_provider("video/mp2t", [this, data, chunk, dropAt, sent, at](
                                                           std::size_t, httplib::DataSink& sink) {
            if (stopping_)
                return false;
            // Tested before sending, so a limit of 1000 with 752-byte chunks drops the connection
            // after 1504 bytes.
            if (dropAt > 0 && *sent >= dropAt)
                return false;  // the connection drops
            // Clipped at the end of the data, so the next call starts again at 0.
            std::size_t n = std::min(chunk, data.size() - *at);
            if (!sink.write(data.data() + *at, n))
                return false;
            *sent += n;
            *at = (*at + n) % data.size();
            std::this_thread::sleep_for(std::chrono::milliseconds(kSendPeriodMs));
            return true;
        });
    });
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ > 0) {
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        // Waits up to about two seconds, so that tests can connect as soon as the constructor
        // returns.
        for (int i = 0; i < 2000 && !server_->is_running(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

MediaHttpServer::~MediaHttpServer() {
    // Set first, because the live callbacks would otherwise keep streaming; the join then comes
    // before the members that the thread uses are destroyed.
    stopping_ = true;
    server_->stop();
    if (thread_.joinable())
        thread_.join();
}

std::string MediaHttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void MediaHttpServer::AddFile(const std::string& name, const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    files_[name] = path;
}

void MediaHttpServer::SetLiveSource(const std::string& path, double seconds) {
    std::string data = ReadFile(path);
    std::lock_guard<std::mutex> lock(mutex_);
    liveBytesPerSecond_ = seconds > 0 ? static_cast<double>(data.size()) / seconds : 0;
    live_ = std::move(data);
    started_ = std::chrono::steady_clock::now();
}

void MediaHttpServer::DropLive(int connections, std::size_t bytes, AfterDrop after) {
    std::lock_guard<std::mutex> lock(mutex_);
    dropConnections_ = connections;
    dropBytes_ = bytes;
    after_ = after;
}

std::vector<std::string> MediaHttpServer::RangeHeaders() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return ranges_;
}

}  // namespace zavo::test
