// The statistics receivers' bookkeeping: checks the analytics request
// signature with the demo key and secret and appends every received event to
// a log file, one line per event:
//   <receiver> TAB <verdict> TAB <text>
// receiver "events", "analytics" or "feedback"; verdict "ok" or the reason
// it was refused ("bad-signature", "bad-key", "bad-body"); in the text,
// backslash, tab, CR and LF are written as \\, \t, \r and \n.
// Thread-safe.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace zavo::demo {

class StatsReceiver {
public:
    StatsReceiver(std::string logPath, std::string appKey, std::string secret);

    // SHA-1 (upper-case hex) of secret + MD5(appKey + "Raw" + MD5(text)) + secret.
    static std::string Signature(const std::string& appKey, const std::string& secret, const std::string& text);
    // One part of a multipart body.
    struct Part {
        std::string name;
        std::string contentType;
        std::string content;
    };

    // The Content-Type the events collector takes, exactly.
    static constexpr const char* kEventsContentType = "application/x-www-form-urlencoded;charset=utf-8";
    // A form-encoded events collector post: "bad-body" unless its Content-Type is exactly
    // kEventsContentType and the body is not empty. Returns the verdict written to the log.
    std::string Event(const std::string& contentType, const std::string& body);
    // An analytics gateway post: query values ak and s, the Content-Type
    // header, and the parts of its multipart body (parsed false when the body
    // was not one). The client sends one part "Raw" of type
    // "text/plain; charset=UTF-8" with boundary ak. Returns the verdict
    // written to the log.
    std::string Analytics(const std::string& ak, const std::string& s, const std::string& contentType,
                          bool parsed, const std::vector<Part>& parts);
    // A feedback form post.
    void Feedback(const std::string& text);

    const std::string& LogPath() const { return path_; }

private:
    void Append(const char* receiver, const std::string& verdict, const std::string& text);

    const std::string path_;
    const std::string appKey_;
    const std::string secret_;
    std::mutex lock_;  // guards appends to the log file
};

}  // namespace zavo::demo
