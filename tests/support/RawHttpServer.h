// A small HTTP/1.1 server on a loopback port that misbehaves on purpose, for
// tests of network paths: error pages, bodies cut at a fraction, stalls after
// the headers, endless bodies and requests never answered. Qt-free.
//
// Use:
//   zavo::test::RawHttpServer server([](const zavo::test::RawRequest& r) {
//       zavo::test::RawReply reply;
//       reply.body = "<html>missing</html>";
//       reply.status = 404;
//       return reply;
//   });
//   FetchToFile(server.Host().c_str(), "/x", file, "");  // host is "127.0.0.1:<port>"
//   server.WaitForRequests(1, std::chrono::seconds(10));
//   server.Requests()[0].target == "/x";
//
// Every connection carries one request and is closed after the reply. The
// handler runs on the connection's own thread and may block (for example on
// a test's gate). Stop() (also run by the destructor) unblocks every stall,
// closes every connection and joins all threads; a blocking handler must be
// released by the test before that.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zavo::test {

struct RawRequest {
    std::string method;   // "GET"
    std::string target;   // "/path?query", exactly as sent
    std::string headers;  // the header lines as sent, each ending in CR LF
    std::string body;     // read by Content-Length
    // The value of the first header named name (case-insensitive), or "".
    std::string Header(const std::string& name) const;
};

enum class Behaviour {
    Answer,             // status line, headers, the whole body, close
    CloseAtFraction,    // announce the whole body, send fraction of it, close
    StallAfterHeaders,  // headers with Content-Length, then nothing until Stop or the client leaves
    StallAtFraction,    // announce the whole body, send fraction of it, then hold like a stall
    EndlessBody,        // headers without a length, then body bytes until the client leaves
    NeverAnswer,        // read the request, send nothing until Stop or the client leaves
};

struct RawReply {
    Behaviour behaviour = Behaviour::Answer;
    int status = 200;
    std::string reason = "OK";
    std::string contentType = "text/html";
    std::string body;
    double fraction = 1.0;  // CloseAtFraction, StallAtFraction: share of the body sent (0 to 1)
    std::size_t endlessChunk = 16384;       // EndlessBody: bytes per write
    std::vector<std::string> extraHeaders;  // "Name: value" lines
};

class RawHttpServer {
public:
    using Handler = std::function<RawReply(const RawRequest&)>;

    // Listens on 127.0.0.1 at a free port; IsListening() tells whether it could.
    explicit RawHttpServer(Handler handler);
    ~RawHttpServer();
    RawHttpServer(const RawHttpServer&) = delete;
    RawHttpServer& operator=(const RawHttpServer&) = delete;

    bool IsListening() const { return listenFd_ >= 0; }
    int Port() const { return port_; }
    std::string Host() const;                        // "127.0.0.1:<port>"
    std::string Url(const std::string& path) const;  // "http://127.0.0.1:<port>" + path

    std::vector<RawRequest> Requests() const;
    std::size_t RequestCount() const;
    // Waits until at least n requests have been read; false on time-out.
    bool WaitForRequests(std::size_t n, std::chrono::milliseconds timeout) const;
    // Waits until every connection handled so far has been closed.
    bool WaitForIdle(std::chrono::milliseconds timeout) const;

    void Stop();

private:
    void AcceptLoop();
    void Serve(int fd);
    bool Hold(int fd);  // waits for Stop or the peer closing; false after Stop

    Handler handler_;
    int listenFd_ = -1;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    int port_ = 0;
    std::thread acceptThread_;

    mutable std::mutex lock_;  // guards everything below
    mutable std::condition_variable changed_;
    std::vector<std::thread> connections_;
    std::vector<RawRequest> requests_;
    std::size_t open_ = 0;
    bool stopping_ = false;
};

// A handler that gives every request the same reply.
RawHttpServer::Handler Always(RawReply reply);

// "127.0.0.1:<port>" of a port that was just listened on and is closed again:
// a connect there is refused.
std::string ClosedHost();

}  // namespace zavo::test
