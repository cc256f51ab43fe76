#include "VerifiedInstaller.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QString>

#include "InstallerSignature.h"
#include "ShellOpen.h"

namespace zavo {
namespace {

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// Verifies the whole file behind fd, read through a private read-only mapping.
bool VerifyDescriptor(int fd, size_t size, const uint8_t key[kPublicKeySize], const uint8_t sig[kSignatureSize]) {
    if (size == 0) return VerifyEd25519(key, nullptr, 0, sig);
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (map == MAP_FAILED) return false;
    const bool ok = VerifyEd25519(key, static_cast<const uint8_t*>(map), size, sig);
    ::munmap(map, size);
    return ok;
}

}  // namespace

VerifiedInstaller::~VerifiedInstaller() { Close(); }

void VerifiedInstaller::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

VerifiedInstaller::Result VerifiedInstaller::Verify(const std::string& path, std::string_view signatureText,
                                                    std::string_view publicKeyHex) {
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
    if (!VerifyDescriptor(fd, static_cast<size_t>(st.st_size), key, sig)) {
        ::close(fd);
        return Result::kBadSignature;
    }
    // Executable for the owner only; the identity is taken after this change.
    if (::fchmod(fd, 0700) != 0 || ::fstat(fd, &st) != 0) {
        ::close(fd);
        return Result::kUnreadable;
    }
    fd_ = fd;
    dev_ = st.st_dev;
    ino_ = st.st_ino;
    size_ = st.st_size;
    mtime_ = st.st_mtim;
    ctime_ = st.st_ctim;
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
    return ShellOpenFile(QString::fromLocal8Bit(path_.c_str()));
}

}  // namespace zavo
