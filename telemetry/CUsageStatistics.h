// The usage statistics of the main window: the session identity, the events of every
// trigger sent to the events collector and the analytics gateway through the request
// queue, the last-play event the play-time reports carry, and the calls of the hidden
// counter page's functions.
// Use: CUsageStatistics stats(UsageStatisticsFromSettings());
//      stats.SetHost(mainWindow.Handle()); stats.SetCounterPage(counter);
//      ShellOptions::statistics = &stats;
#pragma once

#include <QPointer>
#include <string>

#include "RequestQueue.h"
#include "StatisticsPort.h"
#include "UsageEventTexts.h"

class CExplorer_count;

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
    // The main window's hidden counter page (control 1056). Without one, or once it is
    // destroyed, the counter calls do nothing.
    void SetCounterPage(CExplorer_count* page);

    // Pushes an events collector job with the text as body.
    void SendEvent(const std::string& text);
    // Signs the text and pushes an analytics gateway job.
    void SendAnalytics(const std::string& text);

    const SessionIdentity& Identity() const { return options_.identity; }
    const std::string& StartHour() const { return startHour_; }
    // The last-play event, empty until a video of a known category was read.
    std::string LastPlayEvent() const { return lastPlay_.Fitted(); }
    const std::string& LastPlayContentId() const { return lastPlayId_; }

    // Calls function(text) in the counter page; text in the system code page. Nothing
    // without the page or with the statistics switched off; the page's own failures are
    // kept in its LastError(). True when the call was issued.
    bool CallCounterPage(const char* function, const std::string& text);
    // UM_COUNTER_CALL: text in the system code page (null: empty); which 0 "OnlinePlay0",
    // 1 "OnlinePlay1", 3 "LineMonitor", 4 "PlayTime". False for any other value.
    bool OnCounterCall(const char* text, LParam which) override;

    // A play request for the content was made: from now on only the video information of
    // that content sets the last-play event, so a late answer about an earlier request
    // cannot replace it. Until the first call every answer is taken.
    void PlayRequested(const std::string& contentId) override;

    void SendStartEvents() override;
    void SendAccess() override;
    void SendLivePlay(const std::string& channelId, const std::string& title) override;
    void SetLastPlay(const std::string& type, const std::string& contentId,
                     const std::string& titleUtf8, const std::string& index) override;
    void OnUsageEvent(WParam wParam, LParam lParam) override;
    // The counter page's "Online" with the start hour and "Offline" with the current hour
    // (which becomes the start hour), then the close events of both collectors.
    void SendCloseEvents() override;
    // Waits on the queue until the close events are sent, at most timeoutMs.
    void FlushForExit(int timeoutMs) override;

private:
    void Push(const char* kind, const std::string& url, const std::string& header,
              const std::string& body, const char* responseName);

    UsageStatisticsOptions options_;
    RequestQueue* queue_;
    WindowHandle host_ = 0;
    QPointer<CExplorer_count> counter_;  // the page owns itself; cleared when it is destroyed
    std::string startHour_;              // "%2d", the hour the statistics were made
    TitledText lastPlay_;
    std::string lastPlayId_;
    std::string requestedId_;  // the content of the latest play request
    bool requested_ = false;   // PlayRequested was called
};

// The hour of the local time now, "%2d".
std::string CurrentHourText();

}  // namespace zavo
