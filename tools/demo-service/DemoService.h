// The demo service: a local stand-in for the TV service in one process. It
// serves the client API, the portal pages, the statistics receivers, the
// advertising system's text links, the media (on-demand files, live
// channels, pictures, update installers) and an SNTP time server, each on a
// loopback address and port of its own, and writes the client's settings
// file (<data>/client.settings) naming those hosts and the demo keys.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ApiFaults.h"
#include "DemoCatalogue.h"
#include "DemoDocuments.h"
#include "LiveFeeds.h"
#include "MediaLibrary.h"
#include "PortalPages.h"
#include "ServiceSettings.h"
#include "SntpResponder.h"
#include "StatsReceiver.h"
#include "StreamSigner.h"
#include "UpdateFeed.h"

namespace httplib {
class Server;
}

namespace zavo::demo {

struct DemoOptions {
    std::string dataDir;                 // keys, logs and client.settings
    std::string mediaDir;                // generated media; empty: <dataDir>/media (MediaFolder())
    std::string address = "127.0.0.2";  // every server listens here
    // API +0, portal +1, events +2, analytics +3, ads +4, media +5, time
    // server (UDP) +23; 0 gives every server a free port.
    int portBase = 18600;
    UpdateFault updateFault = UpdateFault::kNone;
    bool updateForce = false;
    int liveDropAfter = 0;       // seconds; 0 never
    int adType = 0;              // AdType of the WhichAdXml answer
    PopupScheduleValues popups;  // the "/Client/contracRec" answer
    int maxLiveConnections = 8;  // live connections at once
    int liveIdleStop = 5;        // seconds a live feed runs on without viewers
    int programmeMinutes = 30;   // length of a live programme slot
};

class DemoService {
public:
    explicit DemoService(DemoOptions options);
    ~DemoService();
    DemoService(const DemoService&) = delete;
    DemoService& operator=(const DemoService&) = delete;

    // Prepares the media (first start only), starts every server and writes
    // the settings file. False with a reason when any of it fails.
    bool Start(std::string* error);
    void Stop();

    // Makes the media of a media folder (first use only): clips, patterned
    // pictures and the catalogue's titled pictures.
    static bool PrepareMedia(const std::string& mediaDir, std::string* error);

    // The demo keys and tables (without hosts).
    static ServiceSettings DemoKeys();
    // "key = value" lines of every setting the client reads.
    static std::string SettingsText(const ServiceSettings& s);

    const ServiceSettings& ClientSettings() const { return settings_; }
    std::string SettingsPath() const { return options_.dataDir + "/client.settings"; }
    static std::string MediaFolder(const DemoOptions& o) { return o.mediaDir.empty() ? o.dataDir + "/media" : o.mediaDir; }
    std::string EventLogPath() const { return options_.dataDir + "/events.log"; }
    const DemoCatalogue& Catalogue() const { return catalogue_; }
    const StreamSigner& Signer() const { return *signer_; }
    LiveFeeds& Live() { return live_; }
    UpdateFeed& Update() { return update_; }
    const MediaLibrary& Media() const { return media_; }
    // "host:port" of the content server.
    const std::string& MediaHost() const { return mediaHost_; }

private:
    enum Role { kApi, kPortal, kEvents, kAnalytics, kAds, kMedia, kRoles };

    void RouteApi(httplib::Server& s);
    void RoutePortal(httplib::Server& s);
    void RouteStatistics(httplib::Server& events, httplib::Server& analytics);
    void RouteAds(httplib::Server& s);
    void RouteMedia(httplib::Server& s);
    bool ServeFile(const std::string& path, const char* type, httplib::Response& res);
    std::string FaultsText() const;
    void RecordApiRequest(const std::string& target, int status);
    std::string ApiRequestsText(bool clear);
    bool WriteSettings(std::string* error);

    DemoOptions options_;
    DemoCatalogue catalogue_;
    MediaLibrary media_;
    LiveFeeds live_;
    UpdateFeed update_;
    std::unique_ptr<DemoDocuments> documents_;
    std::unique_ptr<PortalPages> pages_;
    std::unique_ptr<StatsReceiver> stats_;
    std::unique_ptr<StreamSigner> signer_;
    SntpResponder sntp_;
    ServiceSettings settings_;
    std::string mediaHost_;
    std::atomic<int> adType_{0};
    ApiFaults apiFaults_;
    std::atomic<int> bigList_{0};  // films of the big sub-category; 0: not listed
    mutable std::mutex popupsLock_;  // guards popups_
    PopupScheduleValues popups_;
    // The client API requests answered, "<status> <target>" each, oldest
    // first (at most kMaxApiRequests; /demo/ requests are not kept).
    mutable std::mutex requestsLock_;
    std::vector<std::string> apiRequests_;
    std::mutex clipLock_;                       // guards clips_
    std::map<std::string, std::string> clips_;  // file path -> bytes, read once
    std::vector<std::unique_ptr<httplib::Server>> servers_;
    std::vector<std::thread> threads_;
    bool started_ = false;
};

}  // namespace zavo::demo
