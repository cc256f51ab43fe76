#include "CUsageStatistics.h"

#include <cstdio>
#include <ctime>
#include <memory>

#include "BoundedCopy.h"
#include "CExplorer_count.h"
#include "DebugLog.h"
#include "Folders.h"
#include "Identity.h"
#include "IniFile.h"
#include "MainWindowMessages.h"
#include "ServiceSettings.h"
#include "StrCoding.h"
#include "SystemCodePage.h"
#include "TextCoding.h"

namespace zavo {

SessionIdentity MakeSessionIdentity() {
    SessionIdentity id;
    id.sessionId = NewSessionId();
    id.platform = GetOsName();
    std::u16string mac, ip;
    if (GetAdapterAddress(mac, ip)) {
        id.userId = WideToUtf8(mac);
        id.ip = WideToUtf8(ip);
    }
    return id;
}

UsageStatisticsOptions UsageStatisticsFromSettings() {
    const ServiceSettings& s = Settings();
    UsageStatisticsOptions o;
    o.eventsHost = s.eventsHost;
    o.analyticsHost = s.analyticsHost;
    o.appKey = s.analyticsAppKey;
    o.secret = s.analyticsSecret;
    o.version = s.clientVersion;
    o.cacheFolder = GetCacheFolder();
    o.enabled = IniReadInt("MAIN", "STATISTICS", 1, GetConfIniPath()) != 0;
    o.identity = MakeSessionIdentity();
    return o;
}

std::string CurrentHourText() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[8];
    std::snprintf(text, sizeof text, "%2d", local.tm_hour);
    return text;
}

CUsageStatistics::CUsageStatistics(UsageStatisticsOptions options)
    : options_(std::move(options)),
      queue_(options_.queue != nullptr ? options_.queue : GetRequestQueue()),
      startHour_(CurrentHourText()) {}

void CUsageStatistics::SetCounterPage(CExplorer_count* page) {
    counter_ = page;
}

bool CUsageStatistics::CallCounterPage(const char* function, const std::string& text) {
    if (!options_.enabled || counter_.isNull())
        return false;
    // The texts name what is played: the log keeps the function and the size only.
    DebugLog("statistics: counter %s, %zu bytes", function, text.size());
    return counter_->CallCounterFunction(QString::fromLatin1(function),
                                         FromSystemCodePage(text.c_str()));
}

bool CUsageStatistics::OnCounterCall(const char* text, LParam which) {
    const char* function = nullptr;
    switch (which) {
        case kCounterOnlinePlay0:
            function = "OnlinePlay0";
            break;
        case kCounterOnlinePlay1:
            function = "OnlinePlay1";
            break;
        case kCounterLineMonitor:
            function = "LineMonitor";
            break;
        case kCounterPlayTime:
            function = "PlayTime";
            break;
        default:
            return false;
    }
    CallCounterPage(function, text != nullptr ? text : "");
    return true;
}

void CUsageStatistics::PlayRequested(const std::string& contentId) {
    requested_ = true;
    requestedId_ = contentId;
}

void CUsageStatistics::Push(const char* kind, const std::string& url, const std::string& header,
                            const std::string& body, const char* responseName) {
    if (!options_.enabled || body.empty())
        return;
    // The text carries the user's identity and titles: the log names the kind and size only.
    DebugLog("statistics: %s event, %zu bytes", kind, body.size());
    auto job = std::make_unique<RequestJob>();
    const std::string file = options_.cacheFolder + responseName;
    CopyText(job->verb, "POST");
    CopyText(job->url, url.c_str());
    CopyText(job->headers, (header + "\r\n").c_str());
    CopyText(job->body, body.c_str());
    CopyText(job->responseFile, file.c_str());
    CopyText(job->tag, ("Ways=POST&SaveFile=" + file).c_str());
    job->notifyWindow = host_;
    job->notifyMessage = UM_REQUEST_DONE;
    queue_->Push(*job);
}

void CUsageStatistics::SendEvent(const std::string& text) {
    if (text.empty())
        return;
    Push("events", EventsUrl(options_.eventsHost), kEventsHeader, CutUtf8(text, kEventTextMax),
         kEventsResponseName);
}

void CUsageStatistics::SendAnalytics(const std::string& text) {
    if (text.empty())
        return;  // a trigger without an event (an unknown entry, a play time of no video)
    const std::string t = CutUtf8(text, kEventTextMax);
    const std::string signature = AnalyticsSignature(options_.appKey, options_.secret, t);
    Push("analytics", AnalyticsUrl(options_.analyticsHost, options_.appKey, signature),
         AnalyticsHeader(options_.appKey), AnalyticsBody(options_.appKey, t),
         kAnalyticsResponseName);
}

void CUsageStatistics::SendStartEvents() {
    SendEvent(VisitorTrackEvent(options_.identity));
    SendAnalytics(LoadEvent(options_.identity, options_.appKey, options_.version));
}

void CUsageStatistics::SendAccess() {
    SendEvent(kAccessEvent);
}

void CUsageStatistics::SendLivePlay(const std::string& channelId, const std::string& title) {
    // The record holds the title in GBK; the gateway is told the text is UTF-8.
    std::string utf8;
    StrCoding().GbkToUtf8(title.c_str(), static_cast<int>(title.size()), utf8);
    SendAnalytics(LivePlayEvent(options_.identity.userId, channelId, utf8));
}

void CUsageStatistics::SetLastPlay(const std::string& type, const std::string& contentId,
                                   const std::string& titleUtf8, const std::string& index) {
    if (requested_ && contentId != requestedId_)
        return;  // the answer of a superseded request arrived late
    TitledText event =
        MakeLastPlayEvent(options_.identity.userId, type, contentId, titleUtf8, index);
    if (event.Empty())
        return;  // an unknown category keeps the previous video's event
    lastPlay_ = std::move(event);
    lastPlayId_ = contentId;
}

void CUsageStatistics::OnUsageEvent(WParam wParam, LParam lParam) {
    if (lParam == kUsagePlayTime) {
        SendAnalytics(PlayTimeEvent(lastPlay_, wParam));
        return;
    }
    SendAnalytics(HomeClickEvent(options_.identity.userId, lParam));
}

void CUsageStatistics::SendCloseEvents() {
    CallCounterPage("Online", startHour_);
    startHour_ = CurrentHourText();
    CallCounterPage("Offline", startHour_);
    SendEvent(kCloseEvent);
    SendAnalytics(ExitEvent(options_.identity.userId));
}

void CUsageStatistics::FlushForExit(int timeoutMs) {
    if (!queue_->WaitIdle(timeoutMs))
        DebugLog("statistics: %zu requests still waiting at exit", queue_->Pending());
}

}  // namespace zavo
