#include "RawHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace zavo::test {
namespace {

bool SendAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::string RawRequest::Header(const std::string& name) const {
    std::size_t pos = 0;
    while (pos < headers.size()) {
        std::size_t end = headers.find("\r\n", pos);
        if (end == std::string::npos)
            end = headers.size();
        std::string line = headers.substr(pos, end - pos);
        std::size_t colon = line.find(':');
        if (colon == name.size() && strncasecmp(line.c_str(), name.c_str(), name.size()) == 0) {
            std::size_t v = line.find_first_not_of(' ', colon + 1);
            return v == std::string::npos ? std::string() : line.substr(v);
        }
        pos = end + 2;
    }
    return {};
}

RawHttpServer::RawHttpServer(Handler handler) : handler_(std::move(handler)) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return;
    wakeRead_ = pipeFds[0];
    wakeWrite_ = pipeFds[1];
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(fd, 128) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        return;
    }
    listenFd_ = fd;
    port_ = ntohs(addr.sin_port);
    acceptThread_ = std::thread([this] { AcceptLoop(); });
}

RawHttpServer::~RawHttpServer() {
    Stop();
    if (wakeRead_ >= 0)
        ::close(wakeRead_);
    if (wakeWrite_ >= 0)
        ::close(wakeWrite_);
}

std::string RawHttpServer::Host() const {
    return "127.0.0.1:" + std::to_string(port_);
}

std::string RawHttpServer::Url(const std::string& path) const {
    return "http://" + Host() + path;
}

std::vector<RawRequest> RawHttpServer::Requests() const {
    std::lock_guard<std::mutex> lock(lock_);
    return requests_;
}

std::size_t RawHttpServer::RequestCount() const {
    std::lock_guard<std::mutex> lock(lock_);
    return requests_.size();
}

bool RawHttpServer::WaitForRequests(std::size_t n, std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(lock_);
    return changed_.wait_for(lock, timeout, [&] { return requests_.size() >= n; });
}

bool RawHttpServer::WaitForIdle(std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(lock_);
    return changed_.wait_for(lock, timeout, [&] { return open_ == 0; });
}

void RawHttpServer::Stop() {
    {
        std::lock_guard<std::mutex> lock(lock_);
        if (stopping_)
            return;
        stopping_ = true;
    }
    if (wakeWrite_ >= 0) {
        char c = 1;
        ssize_t ignored = ::write(wakeWrite_, &c, 1);  // the pipe stays readable: wakes every poll
        (void)ignored;
    }
    if (acceptThread_.joinable())
        acceptThread_.join();
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> lock(lock_);
        threads.swap(connections_);
    }
    for (std::thread& t : threads) t.join();
    if (listenFd_ >= 0) {
        ::close(listenFd_);
        listenFd_ = -1;
    }
}

void RawHttpServer::AcceptLoop() {
    for (;;) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents != 0)
            return;
        if ((fds[0].revents & POLLIN) == 0)
            continue;
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        std::lock_guard<std::mutex> lock(lock_);
        if (stopping_) {
            ::close(fd);
            return;
        }
        ++open_;
        connections_.emplace_back([this, fd] { Serve(fd); });
    }
}

bool RawHttpServer::Hold(int fd) {
    char buf[4096];
    for (;;) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (fds[1].revents != 0)
            return false;
        if (fds[0].revents != 0) {
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0)
                return true;  // the client left
        }
    }
}

void RawHttpServer::Serve(int fd) {
    std::string data;
    std::size_t headerEnd = std::string::npos;
    std::size_t want = 0;
    bool ok = true;
    // Read the request: headers, then Content-Length bytes of body.
    while (ok) {
        if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + want)
            break;
        pollfd fds[2] = {{fd, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 && errno != EINTR)
            ok = false;
        if (fds[1].revents != 0)
            ok = false;
        if (!ok || (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0)
            continue;
        char buf[8192];
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) {
            ok = false;
            break;
        }
        data.append(buf, static_cast<std::size_t>(n));
        if (headerEnd == std::string::npos) {
            headerEnd = data.find("\r\n\r\n");
            if (headerEnd != std::string::npos) {
                RawRequest probe;
                std::size_t firstLine = data.find("\r\n");
                probe.headers = data.substr(firstLine + 2, headerEnd + 2 - firstLine - 2);
                want = static_cast<std::size_t>(
                    std::strtoul(probe.Header("Content-Length").c_str(), nullptr, 10));
            }
        }
    }
    if (ok) {
        RawRequest request;
        std::size_t firstLine = data.find("\r\n");
        std::string line = data.substr(0, firstLine);
        std::size_t sp1 = line.find(' ');
        std::size_t sp2 = line.find(' ', sp1 == std::string::npos ? 0 : sp1 + 1);
        if (sp1 != std::string::npos)
            request.method = line.substr(0, sp1);
        if (sp1 != std::string::npos && sp2 != std::string::npos) {
            request.target = line.substr(sp1 + 1, sp2 - sp1 - 1);
        }
        request.headers = data.substr(firstLine + 2, headerEnd + 2 - firstLine - 2);
        request.body = data.substr(headerEnd + 4, want);
        {
            std::lock_guard<std::mutex> lock(lock_);
            requests_.push_back(request);
        }
        changed_.notify_all();

        RawReply reply = handler_(request);
        std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + reply.reason + "\r\n";
        if (!reply.contentType.empty())
            head += "Content-Type: " + reply.contentType + "\r\n";
        if (reply.behaviour != Behaviour::EndlessBody) {
            head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
        }
        for (const std::string& h : reply.extraHeaders) head += h + "\r\n";
        head += "Connection: close\r\n\r\n";
        switch (reply.behaviour) {
            case Behaviour::Answer:
                if (SendAll(fd, head.data(), head.size()))
                    SendAll(fd, reply.body.data(), reply.body.size());
                break;
            case Behaviour::CloseAtFraction:
            case Behaviour::StallAtFraction: {
                double f = std::clamp(reply.fraction, 0.0, 1.0);
                std::size_t part =
                    static_cast<std::size_t>(static_cast<double>(reply.body.size()) * f);
                bool sent =
                    SendAll(fd, head.data(), head.size()) && SendAll(fd, reply.body.data(), part);
                if (sent && reply.behaviour == Behaviour::StallAtFraction)
                    Hold(fd);
                break;
            }
            case Behaviour::StallAfterHeaders:
                if (SendAll(fd, head.data(), head.size()))
                    Hold(fd);
                break;
            case Behaviour::EndlessBody: {
                std::string chunk(std::max<std::size_t>(reply.endlessChunk, 1), 'z');
                if (!SendAll(fd, head.data(), head.size()))
                    break;
                for (;;) {
                    pollfd fds[2] = {{fd, POLLOUT, 0}, {wakeRead_, POLLIN, 0}};
                    if (::poll(fds, 2, -1) < 0 && errno != EINTR)
                        break;
                    if (fds[1].revents != 0 || (fds[0].revents & (POLLERR | POLLHUP)) != 0)
                        break;
                    if ((fds[0].revents & POLLOUT) != 0 && !SendAll(fd, chunk.data(), chunk.size()))
                        break;
                }
                break;
            }
            case Behaviour::NeverAnswer:
                Hold(fd);
                break;
        }
    }
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
    {
        std::lock_guard<std::mutex> lock(lock_);
        --open_;
    }
    changed_.notify_all();
}

std::string ClosedHost() {
    RawHttpServer gone(Always(RawReply()));
    return gone.Host();
}

RawHttpServer::Handler Always(RawReply reply) {
    return [reply](const RawRequest&) { return reply; };
}

}  // namespace zavo::test
