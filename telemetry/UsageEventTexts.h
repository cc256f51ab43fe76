// The texts the usage statistics send, built without windows: every event of the events
// table, the analytics request (URL, signature, multipart body) and the cut to the event
// buffer. All texts are UTF-8; the identity fields are ASCII.
// Use: std::string t = zavo::HomeClickEvent(identity.userId, kUsageClickSearch);
//      zavo::SendAnalytics(t) then signs it with AnalyticsSignature(key, secret, t).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zavo {

// The event buffer holds 1,024 bytes with its terminator.
inline constexpr std::size_t kEventTextMax = 1023;

inline constexpr char kAccessEvent[] = "<accessType>=<access>";
inline constexpr char kCloseEvent[] = "<accessType>=<close>";
inline constexpr char kEventsHeader[] =
    "Content-Type:application/x-www-form-urlencoded;charset=utf-8";
inline constexpr char kEventsResponseName[] = "StatusDataLog";
inline constexpr char kAnalyticsResponseName[] = "ALiStatusDataLog";

// Made once per session.
struct SessionIdentity {
    std::string sessionId;  // "%08X-%04X-%04x-..." or "" when none could be made
    std::string platform;   // the operating system's name
    std::string userId;     // the first adapter's hardware address, or ""
    std::string ip;         // that adapter's first IPv4 address, or ""
};

// A text with one variable part, the title: when the whole is longer than the event buffer
// the title is shortened (at a UTF-8 character boundary) so that what follows it, the
// type, the index and the played time, always survives.
struct TitledText {
    std::string head;
    std::string title;
    std::string tail;

    bool Empty() const { return head.empty() && title.empty() && tail.empty(); }
    // The text cut to kEventTextMax bytes as above.
    std::string Fitted() const;
};

// The longest prefix of text of at most maxBytes that does not end inside a UTF-8 sequence.
std::string CutUtf8(const std::string& text, std::size_t maxBytes);

// The start events.
std::string VisitorTrackEvent(const SessionIdentity& id);
std::string LoadEvent(const SessionIdentity& id, const std::string& appKey,
                      const std::string& version);
// A live channel was asked to play; title in UTF-8.
std::string LivePlayEvent(const std::string& userId, const std::string& channelId,
                          const std::string& titleUtf8);
// The last-play event of a video-information read: type "movie", "Series", "Cartoon" or
// "itv"; index the episode number ("1" for single items, and for an empty one). Empty for
// any other type.
TitledText MakeLastPlayEvent(const std::string& userId, const std::string& type,
                             const std::string& contentId, const std::string& titleUtf8,
                             const std::string& index);
// The play-time report: the last-play event and "&play_time=" with playedMs / 1000. Empty
// when the quotient is not positive or there is no last-play event.
std::string PlayTimeEvent(const TitledText& lastPlay, std::uintptr_t playedMs);
// An entry click, lParam 1 to 7 of UM_USAGE_EVENT; empty for any other value.
std::string HomeClickEvent(const std::string& userId, std::intptr_t entry);
std::string ExitEvent(const std::string& userId);

// SHA-1 (upper case) of secret + MD5(appKey + "Raw" + MD5(text)) + secret, MD5s lower case.
std::string AnalyticsSignature(const std::string& appKey, const std::string& secret,
                               const std::string& text);
// The multipart body with boundary, one part "Raw" holding text.
std::string AnalyticsBody(const std::string& boundary, const std::string& text);
std::string AnalyticsHeader(const std::string& boundary);
// "http://" + host + ":80/man/api?ak=" + appKey + "&s=" + signature; a host that names its
// own port keeps it and gets no ":80".
std::string AnalyticsUrl(const std::string& host, const std::string& appKey,
                         const std::string& signature);
std::string EventsUrl(const std::string& host);

}  // namespace zavo
