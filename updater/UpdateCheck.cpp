#include "UpdateCheck.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "BoundedCopy.h"
#include "CompareVersion.h"
#include "Folders.h"
#include "Http.h"
#include "ServiceSettings.h"
#include "XmlFields.h"

namespace zavo {
namespace {

constexpr char kRefreshPath[] = "/Client/refresh";
constexpr char kVersionFile[] = "version.xml";
constexpr char kTestStatusText[] = "正在下载版本，请稍后....";
constexpr char kStatusFormat[] = "正在下载%s版本，请稍后....";
constexpr size_t kUrlFieldSize = kSourceSize;  // "url" fills the source

UpdateDecision Show(UpdateState state) {
    UpdateDecision d;
    d.action = UpdateDecision::Action::kShowState;
    d.state = state;
    return d;
}

UpdateDecision Close() { return UpdateDecision{}; }

UpdateDecision FailedCheck(const UpdaterCommandLine& line) {
    return line.prompt ? Show(UpdateState::kFailed) : Close();
}

// Leading decimal digits of text (none reads as 0), as the "force" field is read.
long LeadingNumber(const char* text) {
    long value = 0;
    for (const char* p = text; *p >= '0' && *p <= '9' && value < 1000000; ++p) value = value * 10 + (*p - '0');
    return value;
}

// Cuts a trailing UTF-8 sequence that a bounded copy left incomplete, so the
// shown text never ends in a broken character.
void TrimPartialUtf8(char* text) {
    size_t n = std::strlen(text);
    size_t start = n;
    while (start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80) --start;
    if (start == 0) return;
    const unsigned char lead = static_cast<unsigned char>(text[start - 1]);
    const size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (n - (start - 1) < need) text[start - 1] = '\0';
}

}  // namespace

UpdateCheckConfig DefaultUpdateCheckConfig() {
    return UpdateCheckConfig{Settings().clientApiHost, GetCacheFolder()};
}

bool MayInstall(const char* offeredVersion, bool testUpdate) {
    return testUpdate || CompareVersion(offeredVersion) == 1;
}

UpdateDecision DecideUpdate(const UpdaterCommandLine& line, const UpdateCheckConfig& config) {
    // A source named on the command line under "-test_update" skips the request.
    if (line.source[0] != '\0' && line.testUpdate) {
        UpdateDecision d;
        CopyText(d.source, line.source);
        if (std::strstr(line.source, "http:") != nullptr) {
            CopyText(d.statusText, kTestStatusText);
            if (line.prompt) {
                d.action = UpdateDecision::Action::kShowState;
                d.state = UpdateState::kNewVersion;
            } else {
                d.action = UpdateDecision::Action::kStartDownload;
            }
        } else {
            d.action = UpdateDecision::Action::kOpenLocalFile;
        }
        return d;
    }

    const std::string document = config.cacheFolder + "/" + kVersionFile;
    if (FetchToFile(config.apiHost.c_str(), kRefreshPath, document.c_str(), "") != 1) return FailedCheck(line);
    const std::unique_ptr<XmlDocument> xml = LoadXmlDocument(document.c_str());
    const tinyxml2::XMLElement* root = xml ? xml->Root() : nullptr;
    if (root == nullptr) return FailedCheck(line);

    char version[kVersionFieldSize] = {};
    char url[kUrlFieldSize] = {};
    char force[kVersionFieldSize] = {};
    FindElementText(root, "version", version, sizeof version);
    FindElementText(root, "url", url, sizeof url);
    FindElementText(root, "force", force, sizeof force);

    UpdateDecision d;
    std::snprintf(d.statusText, sizeof d.statusText, kStatusFormat, version);
    TrimPartialUtf8(d.statusText);
    CopyText(d.source, url);
    CopyText(d.version, version);
    if (MayInstall(version, line.testUpdate)) {
        if (LeadingNumber(force) == 1) {
            d.action = UpdateDecision::Action::kStartDownload;
        } else {
            d.action = UpdateDecision::Action::kShowState;
            d.state = UpdateState::kNewVersion;
        }
        return d;
    }
    if (line.prompt) {
        d.action = UpdateDecision::Action::kShowState;
        d.state = UpdateState::kUpToDate;
    } else {
        d.action = UpdateDecision::Action::kClose;
    }
    return d;
}

}  // namespace zavo
