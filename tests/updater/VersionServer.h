// A loopback stand-in for the update feed: answers "/Client/refresh" with a
// version document and serves installers and their signatures, with faults on
// request (a body cut off halfway, an error page).
#pragma once

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace zavo::test {

class VersionServer {
public:
    VersionServer();  // listening on 127.0.0.1 at a free port when it returns
    ~VersionServer();
    VersionServer(const VersionServer&) = delete;
    VersionServer& operator=(const VersionServer&) = delete;

    // "127.0.0.1:<port>", the client API host setting that reaches this server.
    std::string Host() const;
    std::string Url(const std::string& path) const { return "http://" + Host() + path; }

    // The body served at path with status 200; later calls replace it.
    void Serve(const std::string& path, const std::string& body);
    // The body served at path is announced whole but the connection closes after half.
    void ServeCutShort(const std::string& path, const std::string& body);
    // The body served at path stops after `sent` bytes until Release() (or the
    // server's end), then the rest follows.
    void ServeHeld(const std::string& path, const std::string& body, size_t sent);
    void Release();
    // How many requests reached path so far.
    int Requests(const std::string& path) const;
    // The request target (path and query, as sent) of the last request for path.
    std::string LastTarget(const std::string& path) const;

    // A version document naming version, an installer URL and force.
    static std::string VersionDocument(const std::string& version, const std::string& url, const std::string& force);

private:
    struct Entry {
        std::string body;
        bool cutShort = false;
        size_t heldAt = std::string::npos;  // ServeHeld's break
    };
    // Blocks a held body until Release() or the server's end (at most a minute).
    void WaitForRelease();

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex lock_;  // guards entries_ and requests_ (server threads and the test)
    std::map<std::string, Entry> entries_;
    std::map<std::string, int> requests_;
    std::map<std::string, std::string> targets_;
    std::condition_variable released_;
    bool release_ = false;  // guarded by lock_
};

// A port on 127.0.0.1 where nothing listens: connections to it are refused.
int ClosedLoopbackPort();

}  // namespace zavo::test
