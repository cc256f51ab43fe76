#include "UsageEventTexts.h"

#include "Digest.h"

namespace zavo {
namespace {

// The entry labels of the click events, by lParam 1 to 7, with their form.
struct ClickEntry {
    const char* label;
    const char* form;
};
constexpr ClickEntry kClickEntries[] = {
    {"列表", "_1_1"},   {"列表", "_2_1"},   {"搜索", "_1_1"}, {"推荐", "_1_1"},
    {"播放器", "_1_1"}, {"播放器", "_1_2"}, {"直播", "_1_1"},
};

bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

}  // namespace

std::string CutUtf8(const std::string& text, std::size_t maxBytes) {
    if (text.size() <= maxBytes)
        return text;
    std::size_t n = maxBytes;
    // Step back over continuation bytes to the lead byte of the cut character, and drop it.
    while (n > 0 && IsContinuation(static_cast<unsigned char>(text[n]))) --n;
    return text.substr(0, n);
}

std::string TitledText::Fitted() const {
    const std::size_t fixed = head.size() + tail.size();
    if (fixed + title.size() <= kEventTextMax)
        return head + title + tail;
    if (fixed >= kEventTextMax)  // nothing left for the title: cut the whole
        return CutUtf8(head + tail, kEventTextMax);
    return head + CutUtf8(title, kEventTextMax - fixed) + tail;
}

std::string VisitorTrackEvent(const SessionIdentity& id) {
    TitledText t{"name=vistor_track,tags=\"sessionId=" + id.sessionId + ",IP=" + id.ip +
                     ",accessType=open,platform=" + id.platform + ",userId=" + id.userId +
                     ",lang=Chinese\"",
                 "", ""};
    return t.Fitted();
}

std::string LoadEvent(const SessionIdentity& id, const std::string& appKey,
                      const std::string& version) {
    TitledText t{"app_id=" + appKey + "&app_version=" + version + "&sessionId=" + id.sessionId +
                     "&client_ip=" + id.ip + "&event_name=zavo_load&platform=" + id.platform +
                     "&userId=" + id.userId + "&lang=Chinese",
                 "", ""};
    return t.Fitted();
}

std::string LivePlayEvent(const std::string& userId, const std::string& channelId,
                          const std::string& titleUtf8) {
    TitledText t{
        "userId=" + userId + "&event_name=zavo_play&content_id=" + channelId + "&content_name=\"",
        titleUtf8, "\"&type=live&index=1"};
    return t.Fitted();
}

TitledText MakeLastPlayEvent(const std::string& userId, const std::string& type,
                             const std::string& contentId, const std::string& titleUtf8,
                             const std::string& index) {
    if (type != "movie" && type != "Series" && type != "Cartoon" && type != "itv")
        return {};
    // Only series carry their episode; the rest are reported as item 1.
    const bool episodic = type == "Series" || type == "Cartoon";
    const std::string number = episodic && !index.empty() ? index : "1";
    return {
        "userId=" + userId + "&event_name=zavo_play&content_id=" + contentId + "&content_name=\"",
        titleUtf8, "\"&type=" + type + "&index=" + number};
}

std::string PlayTimeEvent(const TitledText& lastPlay, std::uintptr_t playedMs) {
    const std::uintptr_t seconds = playedMs / 1000;
    if (seconds == 0 || lastPlay.Empty())
        return "";
    // The report's number is an int of seconds: longer times are clamped, not wrapped.
    const std::uintptr_t clamped = seconds > 0x7FFFFFFF ? 0x7FFFFFFF : seconds;
    TitledText t = lastPlay;
    t.tail += "&play_time=" + std::to_string(clamped);
    return t.Fitted();
}

std::string HomeClickEvent(const std::string& userId, std::intptr_t entry) {
    if (entry < 1 || entry > 7)
        return "";
    const ClickEntry& e = kClickEntries[entry - 1];
    return "userId=" + userId + "&event_name=home_click&enter=" + e.label + e.form;
}

std::string ExitEvent(const std::string& userId) {
    return "userId=" + userId + "&event_name=zavo_exit";
}

std::string AnalyticsSignature(const std::string& appKey, const std::string& secret,
                               const std::string& text) {
    const std::string h = Md5Hex(appKey + "Raw" + Md5Hex(text));
    return Sha1Hex(secret + h + secret, true);
}

std::string AnalyticsBody(const std::string& boundary, const std::string& text) {
    return "--" + boundary + "\r\n" + "Content-Disposition: form-data; name=\"Raw\"\r\n" +
           "Content-Type: text/plain; charset=UTF-8\r\n" + "\r\n" + text + "\r\n" + "--" +
           boundary + "--\r\n" + "\r\n";
}

std::string AnalyticsHeader(const std::string& boundary) {
    return "Content-Type: multipart/form-data; boundary=" + boundary;
}

std::string AnalyticsUrl(const std::string& host, const std::string& appKey,
                         const std::string& signature) {
    // A host of "name:port" (IPv6 literals are not used for these hosts).
    const bool hasPort = host.find(':') != std::string::npos;
    return "http://" + host + (hasPort ? "" : ":80") + "/man/api?ak=" + appKey + "&s=" + signature;
}

std::string EventsUrl(const std::string& host) {
    return "http://" + host + "/events";
}

}  // namespace zavo
