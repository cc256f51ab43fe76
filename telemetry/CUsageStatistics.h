// The usage statistics of the main window: the session identity, the events of every
// trigger sent to the events collector and the analytics gateway through the request
// queue, and the last-play event the play-time reports carry.
// Use: CUsageStatistics stats(UsageStatisticsFromSettings());
//      stats.SetHost(mainWindow.Handle()); ShellOptions::statistics = &stats;
#pragma once

#include <string>

#include "RequestQueue.h"
#include "StatisticsPort.h"
#include "UsageEventTexts.h"

namespace zavo {

struct UsageStatisticsOptions {
    std::string eventsHost;     // "name" or "name:port"
    std::string analyticsHost;  // likewise
    std::string appKey;
    std::string secret;
    std::string version;      // the client version text
    std::string cacheFolder;  // receives the answer files; ends in "/"
    bool enabled = true;      // false: nothing is sent (Conf.ini MAIN STATISTICS=0)
    SessionIdentity identity;
    RequestQueue* queue = nullptr;  // null: the queue of the process
};

// A new session identity of this machine (empty fields where there is no adapter).
SessionIdentity MakeSessionIdentity();
// The options of this process: service settings, the cache folder, Conf.ini's STATISTICS
// (default 1) and a new identity.
UsageStatisticsOptions UsageStatisticsFromSettings();

// UI thread only; the requests run on the queue's workers.
class CUsageStatistics : public StatisticsPort {
public:
    explicit CUsageStatistics(UsageStatisticsOptions options);

    // The window that receives the queue's notices (the main window). Jobs for a window that
    // is gone are dropped by the queue.
    void SetHost(WindowHandle host) { host_ = host; }

    // Pushes an events collector job with the text as body.
    void SendEvent(const std::string& text);
    // Signs the text and pushes an analytics gateway job.
    void SendAnalytics(const std::string& text);

    const SessionIdentity& Identity() const { return options_.identity; }
    const std::string& StartHour() const { return startHour_; }
    // The last-play event, empty until a video of a known category was read.
    std::string LastPlayEvent() const { return lastPlay_.Fitted(); }
    const std::string& LastPlayContentId() const { return lastPlayId_; }

    void SendStartEvents() override;
    void SendAccess() override;
    void SendLivePlay(const std::string& channelId, const std::string& title) override;
    void SetLastPlay(const std::string& type, const std::string& contentId,
                     const std::string& titleUtf8, const std::string& index) override;
    void OnUsageEvent(WParam wParam, LParam lParam) override;
    void SendCloseEvents() override;
    // Waits on the queue until the close events are sent, at most timeoutMs.
    void FlushForExit(int timeoutMs) override;

private:
    void Push(const char* kind, const std::string& url, const std::string& header,
              const std::string& body, const char* responseName);

    UsageStatisticsOptions options_;
    RequestQueue* queue_;
    WindowHandle host_ = 0;
    std::string startHour_;  // "%2d", the hour the statistics were made
    TitledText lastPlay_;
    std::string lastPlayId_;
};

// The hour of the local time now, "%2d".
std::string CurrentHourText();

}  // namespace zavo
