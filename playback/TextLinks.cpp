#include "TextLinks.h"

#include <cstring>

#include "DebugLog.h"
#include "Http.h"
#include "ResponseCache.h"
#include "ServiceSettings.h"
#include "TextCoding.h"
#include "XmlFields.h"

namespace zavo {

std::string TextLinksPath(const char* stamp) {
    return CachePath(stamp, "HyperTextCategory");
}

std::string TextLinksUrl(const std::string& host, const std::string& position,
                         const std::string& unit) {
    const ServiceSettings& s = Settings();
    return "http://" + (host.empty() ? s.adHost : host) +
           "/afp/door/;ap=" + (position.empty() ? s.adPosition : position) +
           ";ct=xml;pu=" + (unit.empty() ? s.adPublisherUnit : unit) + ";/";
}

bool ParseTextLinks(const char* text, std::size_t size, TextLinkLists* lists) {
    XmlDocument doc;
    if (text == nullptr || doc.document.Parse(text, size) != tinyxml2::XML_SUCCESS)
        return false;
    const tinyxml2::XMLElement* root = doc.Root();
    if (root == nullptr || std::strcmp(root->Name(), "root") != 0)
        return false;
    const tinyxml2::XMLElement* group = root->FirstChildElement();
    if (group == nullptr || group->FirstChildElement() == nullptr)
        return false;
    for (const tinyxml2::XMLElement* e = group->FirstChildElement(); e != nullptr;
         e = e->NextSiblingElement()) {
        char txt[kFieldBufferSize] = {};
        char url[kFieldBufferSize] = {};
        FindElementText(e, "txt", txt);
        FindElementText(e, "url", url);
        if (txt[0] == '\0')
            continue;
        lists->texts.push_back(Utf8ToWide(txt));
        lists->urls.push_back(Utf8ToWide(url));
    }
    return true;
}

TextLinks::~TextLinks() {
    stop_ = true;
    Join();
}

bool TextLinks::LoadTextLinks(const std::string& file) {
    std::string text;
    if (!ReadDocumentText(file, kMaxTextLinkDocumentBytes, &text))
        return false;
    TextLinkLists lists;
    if (!ParseTextLinks(text.data(), text.size(), &lists))
        return false;
    std::lock_guard<std::mutex> lock(mutex_);
    lists_ = std::move(lists);
    return true;
}

bool TextLinks::FetchTextLinks(const std::string& file, const std::string& url) {
    char host[kHostBufferSize] = {};
    SplitHost(url.c_str(), host);
    return TransferToFile(nullptr, "GET", &stop_, host, SplitPath(url.c_str()), file.c_str(), "") ==
           1;
}

void TextLinks::Start(const std::string& file, const std::string& url, WindowNotifier* notifier,
                      WindowHandle window, unsigned message) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (started_)
        return;
    started_ = true;
    worker_ = std::thread([this, file, url, notifier, window, message] {
        if (!LoadTextLinks(file) && !stop_) {
            if (!FetchTextLinks(file, url))
                DebugLog("text links: no answer from %s", url.c_str());
            LoadTextLinks(file);
        }
        if (notifier != nullptr && !stop_)
            notifier->PostMessage(window, message, 0, 0);
    });
}

void TextLinks::Join() {
    std::thread worker;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        worker.swap(worker_);
    }
    if (worker.joinable())
        worker.join();
}

TextLinkLists TextLinks::Lists() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lists_;
}

}  // namespace zavo
