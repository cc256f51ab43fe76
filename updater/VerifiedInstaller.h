// An installer file checked against the publisher's signature, held open so
// that it is started only while its path still names exactly the checked bytes.
#pragma once

#include <sys/types.h>

#include <ctime>
#include <string>
#include <string_view>

namespace zavo {

class VerifiedInstaller {
public:
    enum class Result {
        kVerified,
        kNoPublicKey,     // the key setting is empty or not 64 hex digits
        kNoSignature,     // the signature text is not 128 hex digits
        kBadSignature,    // the bytes do not carry the publisher's signature
        kUnsafeFile,      // not a regular file of this user with a single name
        kUnreadable,
    };

    VerifiedInstaller() = default;
    ~VerifiedInstaller();
    VerifiedInstaller(const VerifiedInstaller&) = delete;
    VerifiedInstaller& operator=(const VerifiedInstaller&) = delete;

    // Opens path without following a link, verifies every byte of the file
    // against signatureText under publicKeyHex and, when they match, makes the
    // file executable for its owner only and remembers its identity.
    Result Verify(const std::string& path, std::string_view signatureText, std::string_view publicKeyHex);

    // True when the path still names the verified file, unchanged since.
    bool StillVerified() const;

    // Starts the verified file with the shell's open after re-checking it;
    // false when it changed or the start was refused.
    bool Start() const;

    const std::string& Path() const { return path_; }

private:
    void Close();

    std::string path_;
    int fd_ = -1;  // the verified file, open from Verify until destruction
    dev_t dev_ = 0;
    ino_t ino_ = 0;
    off_t size_ = 0;
    timespec mtime_{};
    timespec ctime_{};
};

}  // namespace zavo
