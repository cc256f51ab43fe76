// The update feed of the demo: a demo installer (a harmless shell script)
// per offered version and its detached Ed25519 signature, made with the demo
// publisher key of the data folder (created at random on first use, never a
// real key). A signature covers "zavo-update-1\n", the installer's version,
// "\n", the SHA-512 of its bytes in lower-case hex and "\n". The fault switch
// decides what "/Client/refresh" and the installer addresses answer.
// Read-only after Init; the switch is atomic.
#pragma once

#include <atomic>
#include <map>
#include <string>

namespace zavo::demo {

enum class UpdateFault {
    kNone = 0,      // offers kNewVersion, correctly signed
    kOlder = 1,     // offers kOlderVersion (correctly signed)
    kTampered = 2,  // the installer's bytes no longer match its signature
    kUnsigned = 3,  // no signature file (404 at installer URL + ".sig")
    // offers kNewVersion with the URL (and so the valid signature) of the
    // kOlderVersion installer: a feed relabelling an old installer as new
    kRelabelled = 4,
};

// "none", "older", "tampered", "unsigned", "relabelled"; false for anything else.
bool ParseUpdateFault(const std::string& text, UpdateFault* fault);
const char* UpdateFaultName(UpdateFault fault);

class UpdateFeed {
public:
    static constexpr const char* kNewVersion = "1.1.4.0";
    static constexpr const char* kOlderVersion = "1.1.2.0";

    // Loads <dataDir>/update-key.seed, making it on first use.
    bool Init(const std::string& dataDir, std::string* error);

    std::string PublicKeyHex() const;  // 64 lower-case hex digits
    static std::string InstallerName(const std::string& version);  // "ZavoTV-<version>-setup.sh"
    static std::string InstallerScript(const std::string& version);

    UpdateFault Fault() const { return static_cast<UpdateFault>(fault_.load()); }
    void SetFault(UpdateFault f) { fault_ = static_cast<int>(f); }
    bool Force() const { return force_; }
    void SetForce(bool force) { force_ = force; }

    // The version the feed offers now, and the file name of the installer
    // its document names.
    std::string OfferedVersion() const;
    std::string OfferedInstallerName() const;
    // The text a signature of an installer covers.
    static std::string SignedText(const std::string& version, const std::string& bytes);
    // Installer bytes for a file name of an offered version (tampered when
    // the switch says so); false for an unknown name.
    bool Installer(const std::string& name, std::string* bytes) const;
    // The signature file of a file name: 128 hex digits and a newline; false
    // for an unknown name or while the feed is unsigned.
    bool Signature(const std::string& name, std::string* text) const;

private:
    std::string seed_;
    struct Package {
        std::string version;
        std::string bytes;
    };
    std::map<std::string, Package> installers_;  // by file name
    std::atomic<int> fault_{0};
    std::atomic<bool> force_{false};
};

}  // namespace zavo::demo
