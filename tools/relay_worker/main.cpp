// relay_worker: the local stand-in for the peer-to-peer relay. Started as
//   relay_worker --LiveProxy.addr=127.0.0.3:9014
// it serves http://127.0.0.3:9014/<relay name> as live MPEG-TS for every
// relay name of the demo catalogue. Its clips are made with ffmpeg in its
// data folder on first start (--data=DIR, else $ZAVO_RELAY_DATA, else
// $XDG_CACHE_HOME/ZavoTV/relay_worker; --media=DIR names the media folder
// itself); until they exist a request waits. --drop-after=SECONDS ends
// every stream after that long and POST /demo/drop ends the open ones (for
// reconnect tests).
#include <httplib.h>
#include <arpa/inet.h>
#include <signal.h>
#include <sys/socket.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "DemoCatalogue.h"
#include "DemoService.h"
#include "LiveFeeds.h"
#include "MediaLibrary.h"
#include "StopSignals.h"

namespace {

// A request waits this long for the first start's clips before it is refused.
constexpr int kMediaWaitSeconds = 60;
constexpr int kMaxConnections = 8;

std::string DefaultData() {
    const char* custom = std::getenv("ZAVO_RELAY_DATA");
    if (custom && *custom) return custom;
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg && *xdg) return std::string(xdg) + "/ZavoTV/relay_worker";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : ".") + "/.cache/ZavoTV/relay_worker";
}

struct MediaState {
    std::mutex lock;
    std::condition_variable changed;
    int state = 0;  // 0 preparing, 1 ready, -1 failed; guarded by lock
};

}  // namespace

int main(int argc, char** argv) {
    std::string addr;
    std::string data = DefaultData();
    std::string mediaDir;  // empty: <data>/media
    int dropAfter = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a.rfind("--LiveProxy.addr=", 0) == 0) addr = a.substr(17);
        else if (a.rfind("--data=", 0) == 0) data = a.substr(7);
        else if (a.rfind("--media=", 0) == 0) mediaDir = a.substr(8);
        else if (a.rfind("--drop-after=", 0) == 0) dropAfter = std::atoi(a.c_str() + 13);
        else {
            std::fprintf(stderr, "relay_worker: unknown argument %s\n", a.c_str());
            return 2;
        }
    }
    size_t colon = addr.rfind(':');
    int port = colon == std::string::npos ? 0 : std::atoi(addr.c_str() + colon + 1);
    if (colon == std::string::npos || port <= 0 || port > 65535) {
        std::fprintf(stderr, "usage: relay_worker --LiveProxy.addr=ADDRESS:PORT [--data=DIR] [--media=DIR] [--drop-after=SECONDS]\n");
        return 2;
    }
    std::string host = addr.substr(0, colon);
    in_addr parsed{};
    if (inet_pton(AF_INET, host.c_str(), &parsed) != 1 || (ntohl(parsed.s_addr) >> 24) != 127) {
        std::fprintf(stderr, "relay_worker: %s is not a loopback address (127.x.x.x)\n", host.c_str());
        return 2;
    }

    sigset_t stop = zavo::demo::BlockStopSignals();

    zavo::demo::DemoCatalogue catalogue;
    zavo::demo::MediaLibrary media(mediaDir.empty() ? data + "/media" : mediaDir);
    zavo::demo::LiveFeeds feeds(kMaxConnections);
    feeds.SetDropAfter(dropAfter);
    MediaState mediaState;

    httplib::Server server;
    server.new_task_queue = [] { return new httplib::ThreadPool(kMaxConnections + 4); };
    // Without SO_REUSEPORT: a second relay on the same address fails instead of sharing it.
    server.set_socket_options([](int sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    server.Get("/", [&catalogue](const httplib::Request&, httplib::Response& res) {
        std::string names;
        for (const auto& c : catalogue.LiveCategories())
            for (const auto& ch : c.channels) names += ch.relayName + "\n";
        res.set_content(names, "text/plain; charset=utf-8");
    });
    server.Post("/demo/drop", [&feeds](const httplib::Request&, httplib::Response& res) {
        feeds.DropAll();
        res.set_content("dropped\n", "text/plain");
    });
    server.Get(R"(/([A-Za-z0-9_.\-]+))", [&](const httplib::Request& req, httplib::Response& res) {
        const zavo::demo::LiveChannel* ch = catalogue.FindRelayName(req.matches[1]);
        if (!ch) {
            res.status = 404;
            res.set_content("no such relay channel\n", "text/plain");
            return;
        }
        {
            std::unique_lock<std::mutex> hold(mediaState.lock);
            mediaState.changed.wait_for(hold, std::chrono::seconds(kMediaWaitSeconds),
                                        [&] { return mediaState.state != 0; });
            if (mediaState.state != 1) {
                res.status = 503;
                res.set_content("the relay's media are not ready\n", "text/plain");
                return;
            }
        }
        feeds.Serve(media.ChannelClip(ch->id, ch->clip), res);
    });
    if (!server.bind_to_port(host, port)) {
        std::fprintf(stderr, "relay_worker: cannot listen on %s\n", addr.c_str());
        return 1;
    }
    std::thread listener([&server] { server.listen_after_bind(); });
    std::thread preparer([&] {
        std::string error;
        bool ok = zavo::demo::DemoService::PrepareMedia(mediaDir.empty() ? data + "/media" : mediaDir, &error);
        if (!ok) std::fprintf(stderr, "relay_worker: %s\n", error.c_str());
        std::lock_guard<std::mutex> hold(mediaState.lock);
        mediaState.state = ok ? 1 : -1;
        mediaState.changed.notify_all();
    });
    zavo::demo::WaitForStopSignal(stop);
    feeds.Shutdown();
    server.stop();
    listener.join();
    preparer.join();
    return 0;
}
