#include "AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "ProcessAlive.h"

namespace zavo {
namespace {

std::atomic<unsigned> g_counter{0};

// The process id in a temporary name ".zavo-<pid>-<n>.tmp", or 0.
long OwnerOfTemporary(const char* name) {
    long pid = 0;
    unsigned counter = 0;
    int end = 0;
    if (std::sscanf(name, ".zavo-%ld-%u.tmp%n", &pid, &counter, &end) != 2 || name[end] != '\0') {
        return 0;
    }
    return pid;
}

}  // namespace

void AtomicFile::RemoveOrphans(const std::string& folder) {
    std::string base = folder.empty() ? "./" : folder;
    if (base.back() != '/')
        base += '/';
    DIR* dir = ::opendir(base.c_str());
    if (dir == nullptr)
        return;
    while (struct dirent* e = ::readdir(dir)) {
        long pid = OwnerOfTemporary(e->d_name);
        if (pid > 0 && !ProcessAlive(pid))
            ::unlinkat(::dirfd(dir), e->d_name, 0);
    }
    ::closedir(dir);
}

AtomicFile::~AtomicFile() {
    Abandon();
}

bool AtomicFile::Open(const std::string& destination) {
    Abandon();
    if (destination.empty() || destination.back() == '/')
        return false;
    size_t slash = destination.rfind('/');
    std::string folder =
        slash == std::string::npos ? std::string() : destination.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? destination : destination.substr(slash + 1);
    if (base == "." || base == "..")
        return false;
    // A short hidden name: the temporary file must fit where the destination
    // fits, and readers of the folder skip names that begin with a dot.
    for (int attempt = 0; attempt < 16; ++attempt) {
        char suffix[48];
        std::snprintf(suffix, sizeof suffix, ".zavo-%d-%u.tmp", static_cast<int>(getpid()),
                      g_counter.fetch_add(1));
        std::string temp = folder + suffix;
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0) {
            fd_ = fd;
            temp_ = temp;
            destination_ = destination;
            failed_ = false;
            written_ = 0;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool AtomicFile::Write(const void* data, std::size_t size) {
    if (fd_ < 0 || failed_)
        return false;
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd_, p, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            failed_ = true;
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
        written_ += static_cast<size_t>(n);
    }
    return true;
}

bool AtomicFile::Commit(bool durable) {
    if (fd_ < 0)
        return false;
    bool ok = !failed_;
    if (ok) {
        struct stat st;
        if (mode_ >= 0) {
            ok = ::fchmod(fd_, static_cast<mode_t>(mode_)) == 0;
        } else if (::stat(destination_.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            ok = ::fchmod(fd_, st.st_mode & 07777) == 0;
        }
    }
    if (ok && durable)
        ok = ::fsync(fd_) == 0;
    if (::close(fd_) != 0)
        ok = false;
    fd_ = -1;
    if (ok)
        ok = ::rename(temp_.c_str(), destination_.c_str()) == 0;
    if (!ok)
        ::unlink(temp_.c_str());
    if (ok && durable) {
        size_t slash = destination_.rfind('/');
        std::string folder = slash == std::string::npos ? "." : destination_.substr(0, slash + 1);
        int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dfd >= 0) {
            ::fsync(dfd);
            ::close(dfd);
        }
    }
    temp_.clear();
    return ok;
}

bool AtomicFile::Copy(const std::string& source, const std::string& destination, bool durable) {
    int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    AtomicFile out;
    bool ok = out.Open(destination);
    char buf[65536];
    while (ok) {
        ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            ok = false;
        if (n <= 0)
            break;
        ok = out.Write(buf, static_cast<size_t>(n));
    }
    ::close(in);
    return ok && out.Commit(durable);
}

void AtomicFile::Abandon() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
}

}  // namespace zavo
