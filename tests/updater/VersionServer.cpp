#include "VersionServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include <chrono>

namespace zavo::test {

VersionServer::VersionServer() : server_(std::make_unique<httplib::Server>()) {
    server_->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        Entry entry;
        bool found = false;
        {
            std::lock_guard<std::mutex> hold(lock_);
            ++requests_[request.path];
            targets_[request.path] = request.target;
            auto it = entries_.find(request.path);
            if (it != entries_.end()) {
                entry = it->second;
                found = true;
            }
        }
        if (!found) {
            response.status = 404;
            // Like a real server's page: HTML, not well-formed XML.
            response.set_content("<!DOCTYPE html><html><head><title>404</title></head><body>Not Found<hr></body></html>",
                                 "text/html");
            return;
        }
        const std::string body = entry.body;
        if (entry.heldAt != std::string::npos) {
            const size_t heldAt = entry.heldAt;
            response.set_content_provider(body.size(), "application/octet-stream",
                                          [this, body, heldAt](size_t offset, size_t, httplib::DataSink& sink) {
                                              if (offset == heldAt) WaitForRelease();
                                              const size_t end = offset < heldAt ? heldAt : body.size();
                                              sink.write(body.data() + offset, end - offset);
                                              return true;
                                          });
            return;
        }
        if (!entry.cutShort) {
            response.set_content(body, "application/octet-stream");
            return;
        }
        response.set_content_provider(body.size(), "application/octet-stream",
                                      [body](size_t offset, size_t, httplib::DataSink& sink) {
                                          if (offset >= body.size() / 2) return false;  // drop the connection
                                          sink.write(body.data() + offset, body.size() / 2 - offset);
                                          return true;
                                      });
    });
    port_ = server_->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // Connections queue on the bound socket already; waiting for the accept loop
    // keeps a quick stop() from racing its start.
    for (int i = 0; i < 5000 && !server_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

VersionServer::~VersionServer() {
    Release();
    server_->stop();
    thread_.join();
}

std::string VersionServer::Host() const { return "127.0.0.1:" + std::to_string(port_); }

void VersionServer::Serve(const std::string& path, const std::string& body) {
    std::lock_guard<std::mutex> hold(lock_);
    entries_[path] = Entry{body, false};
}

void VersionServer::ServeCutShort(const std::string& path, const std::string& body) {
    std::lock_guard<std::mutex> hold(lock_);
    entries_[path] = Entry{body, true};
}

void VersionServer::ServeHeld(const std::string& path, const std::string& body, size_t sent) {
    std::lock_guard<std::mutex> hold(lock_);
    entries_[path] = Entry{body, false, sent};
}

void VersionServer::Release() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        release_ = true;
    }
    released_.notify_all();
}

void VersionServer::WaitForRelease() {
    std::unique_lock<std::mutex> hold(lock_);
    released_.wait_for(hold, std::chrono::minutes(1), [this] { return release_; });
}

int VersionServer::Requests(const std::string& path) const {
    std::lock_guard<std::mutex> hold(lock_);
    auto it = requests_.find(path);
    return it == requests_.end() ? 0 : it->second;
}

std::string VersionServer::LastTarget(const std::string& path) const {
    std::lock_guard<std::mutex> hold(lock_);
    auto it = targets_.find(path);
    return it == targets_.end() ? std::string() : it->second;
}

std::string VersionServer::VersionDocument(const std::string& version, const std::string& url,
                                           const std::string& force) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<refresh><version>" + version + "</version><url>" + url +
           "</url><force>" + force + "</force></refresh>\n";
}

int ClosedLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(fd);  // bound but never listening: the port refuses connections until reused
    return port;
}

}  // namespace zavo::test
