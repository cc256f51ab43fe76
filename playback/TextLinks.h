// The control bar's text-link advertisements: the "HyperTextCategory" document
// of the advertising system, read from the cache or fetched on a worker; the
// bar is told by message when the lists are ready and takes them then.
// Use: links.Start(TextLinksPath(stamp), notifier, barHandle, UM_PLAYCTRL_TEXT_LINKS);
//      on the message: TextLinkLists lists = links.Lists();
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "WindowNotifier.h"

namespace zavo {

// A text-link document larger than this is refused unread.
constexpr std::int64_t kMaxTextLinkDocumentBytes = 4ll << 20;

struct TextLinkLists {
    std::vector<std::u16string> texts;
    std::vector<std::u16string> urls;
};

// The cache file of the document for an owner's hour stamp.
std::string TextLinksPath(const char* stamp);
// "http://" + host + "/afp/door/;ap=<position>;ct=xml;pu=<unit>;/"; the
// advertising settings when the arguments are empty.
std::string TextLinksUrl(const std::string& host = "", const std::string& position = "",
                         const std::string& unit = "");

// Reads a text-link document: false when it does not parse, its root is not
// exactly "root", or the root's first child element has no child element.
// Otherwise each child of that element with a non-empty "txt" text adds its
// txt and url (UTF-8 to wide) to lists.
bool ParseTextLinks(const char* text, std::size_t size, TextLinkLists* lists);

class TextLinks {
public:
    TextLinks() = default;
    // Stops a running fetch and joins the worker.
    ~TextLinks();
    TextLinks(const TextLinks&) = delete;
    TextLinks& operator=(const TextLinks&) = delete;

    // The file read (ParseTextLinks); false when missing, too large or not a
    // text-link document. Success publishes the lists.
    bool LoadTextLinks(const std::string& file);
    // GET url into file; true when an answer came.
    bool FetchTextLinks(const std::string& file, const std::string& url);

    // Once: on a worker, load; when that fails, fetch and load once more;
    // then post message to window (whatever the outcome).
    void Start(const std::string& file, const std::string& url, WindowNotifier* notifier,
               WindowHandle window, unsigned message);
    void Join();

    // The published lists (empty until a load succeeded).
    TextLinkLists Lists() const;

private:
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;  // guards lists_, started_ and worker_
    TextLinkLists lists_;
    bool started_ = false;
    std::thread worker_;
};

}  // namespace zavo
