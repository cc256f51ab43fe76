// An installer file checked against the publisher's signature for the version
// it is offered as, held open so that exactly the checked file is started:
// through its descriptor, never by its path.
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
        kBadSignature,    // the publisher did not sign these bytes as this version
        kUnsafeFile,      // not a regular file of this user with a single name
        kUnreadable,
    };

    VerifiedInstaller() = default;
    ~VerifiedInstaller();
    VerifiedInstaller(const VerifiedInstaller&) = delete;
    VerifiedInstaller& operator=(const VerifiedInstaller&) = delete;

    // Opens path without following a link, hashes every byte of the file
    // through that descriptor and checks signatureText under publicKeyHex over
    // the signed text of version and that hash. When they match, makes the
    // file executable for its owner only and remembers its identity.
    Result Verify(const std::string& path, std::string_view version, std::string_view signatureText,
                  std::string_view publicKeyHex);

    // True when the path still names the verified file, unchanged since.
    bool StillVerified() const;

    // Re-checks the file, then starts it detached (a session of its own, its
    // folder as working folder) through the verified descriptor: a program
    // directly, a "#!" script by running its interpreter on /proc/self/fd/N.
    // False when the file changed, its interpreter line is unusable or the
    // start failed.
    bool Start() const;

    // Closes the file and deletes it from its folder: for a file that changed
    // after verification or could not be started.
    void Discard();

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
