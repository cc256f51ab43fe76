// Fetches the installer and its detached signature into the private download
// folder and verifies them; runs on the download thread, sharing only the
// progress value and an abort flag with the window.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <string_view>

#include "VerifiedInstaller.h"

namespace zavo {

struct InstallerDownloadConfig {
    std::string folder;        // the private download folder, created 0700 when missing
    std::string publicKeyHex;  // the publisher's Ed25519 key; empty refuses every installer
};

// <temp folder>/update with Settings().updatePublicKey.
InstallerDownloadConfig DefaultInstallerDownloadConfig();

class InstallerDownload {
public:
    enum class Outcome {
        kVerified,     // Installer() is ready to start
        kFailed,       // nothing downloaded, or the file did not verify (and was deleted)
        kAborted,      // the abort flag ended the transfer; the partial file is gone
    };

    explicit InstallerDownload(InstallerDownloadConfig config) : config_(std::move(config)) {}

    // Downloads url into the folder under its file name (InstallerFileName),
    // then its signature (SignatureUrl), and verifies both as the installer of
    // version. progress receives the received fraction while the body arrives
    // and 1 once it is complete; abort is polled every 10 ms.
    Outcome DownloadInstaller(const char* url, const std::string& version, std::atomic<double>* progress,
                              const std::atomic<bool>* abort);

    // The verified installer after kVerified; null otherwise.
    std::unique_ptr<VerifiedInstaller> TakeInstaller() { return std::move(installer_); }
    // The target path of the last download (empty when the URL named no file).
    const std::string& TargetPath() const { return target_; }

private:
    InstallerDownloadConfig config_;
    std::string target_;
    std::unique_ptr<VerifiedInstaller> installer_;
};

// The file name a download is stored under: the last path component of the
// URL without its query or fragment, or empty when that is "", "." or ".."
// (such a URL names no file).
std::string InstallerFileName(const char* url);

// Where the detached signature of an installer lies: the installer's URL with
// ".sig" after its path and before its query ("/a/setup.sh?k=1" gives
// "/a/setup.sh.sig?k=1").
std::string SignatureUrl(const std::string& installerUrl);

}  // namespace zavo
