#include "GuardList.h"

#include <cstring>

#include "DebugLog.h"
#include "Http.h"
#include "ResponseCache.h"
#include "ServiceSettings.h"
#include "XmlFields.h"

namespace zavo {

std::string GuardListPath(const char* stamp) {
    return CachePath(stamp, "AntiTheftCategory");
}

bool ParseGuardDocument(const char* text, std::size_t size, std::vector<std::string>* fragments) {
    XmlDocument doc;
    if (text == nullptr || doc.document.Parse(text, size) != tinyxml2::XML_SUCCESS)
        return false;
    const tinyxml2::XMLElement* root = doc.Root();
    if (root == nullptr || std::strcmp(root->Name(), "root") != 0 ||
        root->FirstChildElement() == nullptr)
        return false;
    fragments->clear();
    for (const tinyxml2::XMLElement* e = root->FirstChildElement(); e != nullptr;
         e = e->NextSiblingElement()) {
        char url[kFieldBufferSize] = {};
        FindElementText(e, "url", url);
        fragments->emplace_back(url);
    }
    return true;
}

GuardList::~GuardList() {
    stop_ = true;
    Join();
}

bool GuardList::LoadGuardList(const std::string& file) {
    std::string text;
    if (!ReadDocumentText(file, kMaxGuardDocumentBytes, &text))
        return false;
    auto fragments = std::make_shared<Fragments>();
    if (!ParseGuardDocument(text.data(), text.size(), fragments.get()))
        return false;
    std::lock_guard<std::mutex> lock(mutex_);
    list_ = std::move(fragments);
    return true;
}

bool GuardList::FetchGuardList(const std::string& file, const std::string& apiHost) {
    const std::string url =
        "http://" + (apiHost.empty() ? Settings().clientApiHost : apiHost) + "/Client/guard";
    char host[kHostBufferSize] = {};
    SplitHost(url.c_str(), host);
    return TransferToFile(nullptr, "GET", &stop_, host, SplitPath(url.c_str()), file.c_str(), "") ==
           1;
}

void GuardList::Start(const std::string& file, std::function<void()> then,
                      const std::string& apiHost) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (started_)
        return;
    started_ = true;
    worker_ = std::thread([this, file, apiHost, then = std::move(then)] {
        if (!LoadGuardList(file) && !stop_) {
            if (!FetchGuardList(file, apiHost))
                DebugLog("guard list: no answer from /Client/guard");
            if (!LoadGuardList(file))
                DebugLog("guard list: %s unusable; nothing is signed", file.c_str());
        }
        if (then && !stop_)
            then();
    });
}

void GuardList::Join() {
    std::thread worker;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        worker.swap(worker_);
    }
    if (worker.joinable())
        worker.join();
}

std::shared_ptr<const GuardList::Fragments> GuardList::Snapshot() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return list_;
}

}  // namespace zavo
