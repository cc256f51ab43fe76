#include "VerifiedInstaller.h"

#include <fcntl.h>
#include <nettle/sha2.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "InstallerSignature.h"

extern char** environ;

namespace zavo {
namespace {

constexpr size_t kHashBlock = 64 * 1024;
// The kernel reads at most this much of a "#!" line; a longer one is refused.
constexpr size_t kInterpreterLineLimit = 256;

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// SHA-512 of the size bytes behind fd, read from its start.
bool HashDescriptor(int fd, off_t size, uint8_t digest[kSha512Size]) {
    sha512_ctx ctx;
    sha512_init(&ctx);
    std::vector<uint8_t> block(kHashBlock);
    off_t offset = 0;
    while (offset < size) {
        const ssize_t n = ::pread(fd, block.data(), block.size(), offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sha512_update(&ctx, static_cast<size_t>(n), block.data());
        offset += n;
    }
    sha512_digest(&ctx, kSha512Size, digest);
    return true;
}

// What the child executes: either the descriptor itself, or an interpreter
// named by the file's "#!" line with the descriptor's /proc path as script.
struct Launch {
    bool script = false;
    std::string interpreter;
    std::vector<std::string> args;  // argv, program name first
};

// Reads the start of the file behind fd. A "#!" line must name an absolute
// interpreter within the first kInterpreterLineLimit bytes; like the kernel,
// everything after the interpreter's name is one argument.
bool PrepareLaunch(int fd, const std::string& path, Launch* launch) {
    char head[kInterpreterLineLimit] = {};
    const ssize_t n = ::pread(fd, head, sizeof head, 0);
    if (n < 0) return false;
    const std::string_view text(head, static_cast<size_t>(n));
    if (text.substr(0, 2) != "#!") {
        launch->args = {path};
        return true;
    }
    const size_t end = text.find('\n');
    if (end == std::string_view::npos) return false;
    std::string_view line = text.substr(2, end - 2);
    auto trim = [](std::string_view s) {
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
        return s;
    };
    line = trim(line);
    const size_t space = line.find_first_of(" \t");
    const std::string_view interpreter = line.substr(0, space);
    if (interpreter.empty() || interpreter.front() != '/' || interpreter.find('\0') != std::string_view::npos) {
        return false;
    }
    launch->script = true;
    launch->interpreter = std::string(interpreter);
    launch->args = {launch->interpreter};
    if (space != std::string_view::npos) {
        const std::string_view argument = trim(line.substr(space));
        if (!argument.empty()) launch->args.emplace_back(argument);
    }
    launch->args.push_back("/proc/self/fd/" + std::to_string(fd));
    return true;
}

// Forks twice so the installer belongs to no one here and leaves no zombie;
// a close-on-exec pipe tells whether the final exec happened.
bool SpawnDetached(int fd, const Launch& launch, const std::string& folder) {
    std::vector<char*> argv;
    for (const std::string& a : launch.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return false;

    // Between fork and exec only async-signal-safe calls: the other threads'
    // locks may be held in the copy.
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (child == 0) {
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild != 0) ::_exit(grandchild < 0 ? 1 : 0);
        if (::chdir(folder.c_str()) != 0) {
            // the installer runs wherever it is started from
        }
        int error = 0;
        if (launch.script) {
            // The interpreter reopens the verified file through this descriptor.
            if (::fcntl(fd, F_SETFD, 0) == 0) ::execve(launch.interpreter.c_str(), argv.data(), environ);
        } else {
            ::execveat(fd, "", argv.data(), environ, AT_EMPTY_PATH);
        }
        error = errno;
        ssize_t written = ::write(report[1], &error, sizeof error);
        (void)written;
        ::_exit(127);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t n;
    do {
        n = ::read(report[0], &error, sizeof error);
    } while (n < 0 && errno == EINTR);
    ::close(report[0]);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && n == 0;
}

}  // namespace

VerifiedInstaller::~VerifiedInstaller() { Close(); }

void VerifiedInstaller::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void VerifiedInstaller::Discard() {
    Close();
    if (!path_.empty()) ::unlink(path_.c_str());
}

VerifiedInstaller::Result VerifiedInstaller::Verify(const std::string& path, std::string_view version,
                                                    std::string_view signatureText, std::string_view publicKeyHex) {
    Close();
    path_ = path;
    uint8_t key[kPublicKeySize];
    uint8_t sig[kSignatureSize];
    if (!ParsePublicKeyHex(publicKeyHex, key)) return Result::kNoPublicKey;
    if (!ParseSignatureText(signatureText, sig)) return Result::kNoSignature;

    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return Result::kUnreadable;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_nlink != 1) {
        ::close(fd);
        return Result::kUnsafeFile;
    }
    uint8_t digest[kSha512Size];
    if (!HashDescriptor(fd, st.st_size, digest)) {
        ::close(fd);
        return Result::kUnreadable;
    }
    const std::string signedText = SignedUpdateText(version, digest);
    if (!VerifyEd25519(key, reinterpret_cast<const uint8_t*>(signedText.data()), signedText.size(), sig)) {
        ::close(fd);
        return Result::kBadSignature;
    }
    // Executable for the owner only; the identity is taken after this change.
    struct stat after {};
    if (::fchmod(fd, 0700) != 0 || ::fstat(fd, &after) != 0 || after.st_size != st.st_size ||
        !SameTime(after.st_mtim, st.st_mtim)) {
        ::close(fd);
        return Result::kUnreadable;
    }
    fd_ = fd;
    dev_ = after.st_dev;
    ino_ = after.st_ino;
    size_ = after.st_size;
    mtime_ = after.st_mtim;
    ctime_ = after.st_ctim;
    return Result::kVerified;
}

bool VerifiedInstaller::StillVerified() const {
    if (fd_ < 0) return false;
    struct stat held {};
    struct stat named {};
    if (::fstat(fd_, &held) != 0 || ::lstat(path_.c_str(), &named) != 0) return false;
    const bool heldSame = held.st_size == size_ && SameTime(held.st_mtim, mtime_) && SameTime(held.st_ctim, ctime_) &&
                          held.st_nlink == 1;
    const bool namedSame = S_ISREG(named.st_mode) && named.st_dev == dev_ && named.st_ino == ino_;
    return heldSame && namedSame;
}

bool VerifiedInstaller::Start() const {
    if (!StillVerified()) return false;
    Launch launch;
    if (!PrepareLaunch(fd_, path_, &launch)) return false;
    const size_t slash = path_.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path_.substr(0, slash);
    return SpawnDetached(fd_, launch, folder);
}

}  // namespace zavo
