// zavo-bench-http: serves a folder on 127.0.0.1 with range requests, and a
// paced live MPEG-TS at /live.ts (the file given with --live, looped at
// --rate bytes per second), for the engine benchmarks. Prints its port.
#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

// Loads the live file into memory, registers the handlers, then binds, prints the port and blocks
// while serving. Each live request joins the loop at the byte that the common start time and the
// rate give, then sends pieces with a pause after each. The handlers borrow locals of this
// function, which outlive them because the listening call holds it open.
int main(int argc, char** argv) {
    std::string folder = ".", live;
    double rate = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string k = argv[i];
        if (k == "--root")
            folder = argv[i + 1];
        else if (k == "--live")
            live = argv[i + 1];
        else if (k == "--rate")
            rate = std::atof(argv[i + 1]);
    }
    httplib::Server server;
    server.set_mount_point("/", folder);
    std::string data;
    if (!live.empty()) {
        std::ifstream in(live, std::ios::binary);
        data.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    const auto started = std::chrono::steady_clock::now();
    server.Get("/live.ts", [&](const httplib::Request&, httplib::Response& res) {
        if (data.empty() || rate <= 0) {
            res.status = 404;
            return;
        }
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        // Rounded down to a whole 188-byte packet: 5000 bytes due in a 1880-byte file give 1240,
        // then 1128. The shared pointer keeps the position alive after this handler returns.
        auto at = std::make_shared<std::size_t>(static_cast<std::size_t>(elapsed * rate) %
                                                data.size() / 188 * 188);
        // A 40 ms share of the rate in whole packets, at least one: 500000 gives 20000, cut to
        // 19928.
        const std::size_t chunk =
            std::max<std::size_t>(188, static_cast<std::size_t>(rate / 25) / 188 * 188);
        res.set_chunked_content_provider(
            "video/mp2t", [&data, at, chunk](std::size_t, httplib::DataSink& sink) {
                const std::size_t n = std::min(chunk, data.size() - *at);
                if (!sink.write(data.data() + *at, n))
                    return false;
                *at = (*at + n) % data.size();
                std::this_thread::sleep_for(std::chrono::milliseconds(40));
                return true;
            });
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    if (port <= 0)
        return 1;
    std::printf("%d\n", port);
    // Flushed because the next call blocks, and a piped stdout would hold the line back.
    std::fflush(stdout);
    server.listen_after_bind();
    return 0;
}
