#include "UpdateFeed.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "DemoCrypto.h"
#include "PrivateFile.h"

namespace zavo::demo {

bool ParseUpdateFault(const std::string& text, UpdateFault* fault) {
    for (UpdateFault f : {UpdateFault::kNone, UpdateFault::kOlder, UpdateFault::kTampered, UpdateFault::kUnsigned,
                          UpdateFault::kRelabelled}) {
        if (text == UpdateFaultName(f)) {
            *fault = f;
            return true;
        }
    }
    return false;
}

const char* UpdateFaultName(UpdateFault fault) {
    switch (fault) {
        case UpdateFault::kNone: return "none";
        case UpdateFault::kOlder: return "older";
        case UpdateFault::kTampered: return "tampered";
        case UpdateFault::kUnsigned: return "unsigned";
        case UpdateFault::kRelabelled: return "relabelled";
    }
    return "none";
}

bool UpdateFeed::Init(const std::string& dataDir, std::string* error) {
    const std::string path = dataDir + "/update-key.seed";
    std::ifstream in(path);
    std::string hex, line;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] != '#') {
            hex = line;
            break;
        }
    }
    if (HexToBytes(hex, &seed_) && seed_.size() == 32) {
        // reuse the folder's demo key
    } else {
        if (!RandomBytes(32, &seed_)) {
            *error = "no random bytes for the demo update key";
            return false;
        }
        const std::string text = "# demo publisher key of the ZavoTV demo service (not a real key)\n" +
                                 HexLower(seed_) + "\n";
        if (!WritePrivateFile(path, text, error)) return false;
    }
    for (const char* v : {kNewVersion, kOlderVersion}) installers_[InstallerName(v)] = {v, InstallerScript(v)};
    return true;
}

std::string UpdateFeed::PublicKeyHex() const { return HexLower(Ed25519PublicKey(seed_)); }

std::string UpdateFeed::InstallerName(const std::string& version) { return "ZavoTV-" + version + "-setup.sh"; }

std::string UpdateFeed::InstallerScript(const std::string& version) {
    std::ostringstream s;
    s << "#!/bin/sh\n"
      << "# ZavoTV " << version << " demo installer, served by the demo service. It installs nothing.\n"
      << "echo \"ZavoTV " << version << " (demo installer): nothing to install in the demo.\"\n"
      << "if [ -n \"${ZAVO_DEMO_INSTALLER_MARK:-}\" ]; then\n"
      << "    printf '%s\\n' \"" << version << "\" > \"$ZAVO_DEMO_INSTALLER_MARK\"\n"
      << "fi\n"
      << "exit 0\n";
    return s.str();
}

std::string UpdateFeed::OfferedVersion() const {
    return Fault() == UpdateFault::kOlder ? kOlderVersion : kNewVersion;
}

std::string UpdateFeed::OfferedInstallerName() const {
    const UpdateFault f = Fault();
    return InstallerName(f == UpdateFault::kOlder || f == UpdateFault::kRelabelled ? kOlderVersion : kNewVersion);
}

std::string UpdateFeed::SignedText(const std::string& version, const std::string& bytes) {
    return "zavo-update-1\n" + version + "\n" + Sha512Hex(bytes) + "\n";
}

bool UpdateFeed::Installer(const std::string& name, std::string* bytes) const {
    auto it = installers_.find(name);
    if (it == installers_.end()) return false;
    *bytes = it->second.bytes;
    if (Fault() == UpdateFault::kTampered) {
        // One changed byte in the echoed text: still a valid script, no longer the signed one.
        size_t at = bytes->find("nothing to install");
        (*bytes)[at] = 'N';
    }
    return true;
}

bool UpdateFeed::Signature(const std::string& name, std::string* text) const {
    auto it = installers_.find(name);
    if (it == installers_.end() || Fault() == UpdateFault::kUnsigned) return false;
    *text = HexLower(Ed25519Sign(seed_, SignedText(it->second.version, it->second.bytes))) + "\n";
    return true;
}

}  // namespace zavo::demo
