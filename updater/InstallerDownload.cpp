#include "InstallerDownload.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "CMorvaneHttp.h"
#include "DebugLog.h"
#include "Folders.h"
#include "InstallerSignature.h"
#include "PrivateFolder.h"
#include "ServiceSettings.h"
#include "TextCoding.h"

namespace zavo {
namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(10);
constexpr char kSignatureSuffix[] = ".sig";

enum class Fetch { kDone, kFailed, kAborted };

// One GET through the download component into path, replacing what was there.
Fetch FetchInto(const std::string& url, const std::string& path, std::atomic<double>* progress,
                const std::atomic<bool>* abort) {
    CMorvaneHttp http;
    http.SendData("GET", url.c_str(), "", "", "", "", "");
    while (http.GetState() > 0) {
        if (abort && abort->load()) return Fetch::kAborted;
        if (progress) progress->store(http.GetDownProgress());
        std::this_thread::sleep_for(kPollInterval);
    }
    if (http.GetState() < 0) return Fetch::kFailed;
    if (progress) progress->store(1.0);
    ::unlink(path.c_str());
    http.SaveData(path.c_str());
    return Fetch::kDone;
}

// The signature file's text, read without following a link and only up to
// the longest valid length plus one byte, so an oversized answer is refused.
std::string ReadSignatureText(const std::string& path) {
    std::string text;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return text;
    char buffer[kSignatureTextLimit + 1];
    size_t used = 0;
    while (used < sizeof buffer) {
        const ssize_t n = ::read(fd, buffer + used, sizeof buffer - used);
        if (n <= 0) break;
        used += static_cast<size_t>(n);
    }
    ::close(fd);
    text.assign(buffer, used);
    return text;
}

}  // namespace

size_t UrlQueryStart(std::string_view url) {
    const size_t at = url.find_first_of("?#");
    return at == std::string_view::npos ? url.size() : at;
}

std::string InstallerFileName(const char* url) {
    if (url == nullptr) return {};
    const std::string_view text(url);
    std::string name = UrlFileName(std::string(text.substr(0, UrlQueryStart(text))).c_str());
    if (name == "." || name == "..") name.clear();
    return name;
}

std::string SignatureUrl(const std::string& installerUrl) {
    const size_t at = UrlQueryStart(installerUrl);
    return installerUrl.substr(0, at) + kSignatureSuffix + installerUrl.substr(at);
}

InstallerDownloadConfig DefaultInstallerDownloadConfig() {
    // A link or another user's folder in its place gives a private one made with mkdtemp.
    return InstallerDownloadConfig{UseOwnFolder(std::string(GetTempFolder()) + "/update", "update"),
                                   Settings().updatePublicKey};
}

InstallerDownload::Outcome InstallerDownload::DownloadInstaller(const char* url, const std::string& version,
                                                                std::atomic<double>* progress,
                                                                const std::atomic<bool>* abort) {
    installer_.reset();
    target_.clear();
    const std::string name = InstallerFileName(url);
    if (name.empty() || !MakePrivateFolder(config_.folder)) {
        DebugLog("updater: no private download folder or no file name in %s", url ? url : "");
        return Outcome::kFailed;
    }
    target_ = config_.folder + "/" + name;
    const std::string signaturePath = target_ + kSignatureSuffix;

    Fetch fetched = FetchInto(url, target_, progress, abort);
    if (fetched != Fetch::kDone) {
        ::unlink(target_.c_str());
        return fetched == Fetch::kAborted ? Outcome::kAborted : Outcome::kFailed;
    }
    fetched = FetchInto(SignatureUrl(url), signaturePath, nullptr, abort);
    const std::string signature = fetched == Fetch::kDone ? ReadSignatureText(signaturePath) : std::string();
    ::unlink(signaturePath.c_str());
    if (fetched == Fetch::kAborted) {
        ::unlink(target_.c_str());
        return Outcome::kAborted;
    }

    auto installer = std::make_unique<VerifiedInstaller>();
    const VerifiedInstaller::Result result = installer->Verify(target_, version, signature, config_.publicKeyHex);
    if (result != VerifiedInstaller::Result::kVerified) {
        DebugLog("updater: %s failed verification (%d)", target_.c_str(), static_cast<int>(result));
        ::unlink(target_.c_str());
        return Outcome::kFailed;
    }
    installer_ = std::move(installer);
    return Outcome::kVerified;
}

}  // namespace zavo
