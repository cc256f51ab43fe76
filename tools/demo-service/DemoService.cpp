#include "DemoService.h"

#include <httplib.h>
#include <arpa/inet.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "PrivateFile.h"

namespace zavo::demo {
namespace {

const char kXml[] = "text/xml; charset=utf-8";
const char kHtml[] = "text/html; charset=utf-8";
const char kText[] = "text/plain; charset=utf-8";

int Number(const std::string& text) { return static_cast<int>(std::strtol(text.c_str(), nullptr, 10)); }

void Xml(httplib::Response& res, const std::string& doc, const std::string& what) {
    if (doc.empty()) {
        res.status = 404;
        res.set_content(DemoDocuments::NotFound(what), kXml);
    } else {
        res.set_content(doc, kXml);
    }
}

// Search keywords arrive percent-encoded with '+' for blanks; the server
// library has decoded the percent escapes of the path already.
std::string Keyword(std::string text) {
    for (char& c : text)
        if (c == '+') c = ' ';
    return text;
}

// Like the library's default but without SO_REUSEPORT, so a second service
// on the same ports fails to start instead of sharing them.
void ExclusiveAddress(int sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

constexpr int kListenBacklog = 128;  // connection attempts waiting to be accepted

const char* const kRoleNames[] = {"client API", "portal", "events collector", "analytics gateway",
                                  "advertising", "content"};

}  // namespace

DemoService::DemoService(DemoOptions options)
    : options_(std::move(options)),
      media_(MediaFolder(options_)),
      live_(options_.maxLiveConnections, options_.liveIdleStop) {}

DemoService::~DemoService() { Stop(); }

bool DemoService::PrepareMedia(const std::string& mediaDir, std::string* error) {
    MediaLibrary media(mediaDir);
    if (!media.Prepare(error)) return false;
    DemoCatalogue catalogue;
    std::vector<MediaLibrary::Titled> titled;
    for (const LiveCategory& c : catalogue.LiveCategories())
        for (const LiveChannel& ch : c.channels) {
            titled.push_back({'c', ch.id, ch.title});
            titled.push_back({'l', ch.id, ch.title});
        }
    for (const Series& s : catalogue.AllSeries()) titled.push_back({'v', s.id, s.title});
    for (const Film& f : catalogue.Films()) titled.push_back({'v', f.id, f.title});
    media.PrepareTitled(titled);
    return true;
}

ServiceSettings DemoService::DemoKeys() {
    ServiceSettings s;
    s.analyticsAppKey = "zdm_20261221";
    s.analyticsSecret = "5d1e0c3b9a8f7e6d5c4b3a2918070605";
    s.adPosition = "000417";
    s.adPublisherUnit = "0000000000000000de30";
    s.liveKey = "demoLiveKey2026";
    s.pathKey = "demoPathKey20261";
    s.clientTag = "zdc";
    s.tokenSalt = "demoSalt2026";
    s.keyPad = "dPad007";
    s.keyTable = "DE29EOPIDMQ67NGJ61BZ6RLEL1L07J7OOACTKEOUJSJGF52QXRSLTY084LL1Y99GDE0RE8E92N1IJCQEOD4PTXRH6LA7LHQHKMDF";
    s.tokenRangeMin = 12;
    s.tokenRangeMax = 98;
    s.keyRule = "column";
    s.tokenIv = "ZavoDemo";
    return s;
}

std::string DemoService::SettingsText(const ServiceSettings& s) {
    std::string iv;
    for (unsigned char c : s.tokenIv) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", c);
        iv += hex;
    }
    std::ostringstream o;
    o << "# ZavoTV settings for the local demo service, written at its start.\n"
      << "# Every key below is a demo value, not the key of any real service.\n"
      << "client_api_host = " << s.clientApiHost << "\n"
      << "portal_host = " << s.portalHost << "\n"
      << "member_host = " << s.memberHost << "\n"
      << "microblog_url = " << s.microblogUrl << "\n"
      << "events_host = " << s.eventsHost << "\n"
      << "analytics_host = " << s.analyticsHost << "\n"
      << "analytics_app_key = " << s.analyticsAppKey << "\n"
      << "analytics_secret = " << s.analyticsSecret << "\n"
      << "ad_host = " << s.adHost << "\n"
      << "ad_position = " << s.adPosition << "\n"
      << "ad_publisher_unit = " << s.adPublisherUnit << "\n"
      << "ad_player_url = " << s.adPlayerUrl << "\n"
      << "time_server = " << s.timeServer << "\n"
      << "live_key = " << s.liveKey << "\n"
      << "path_key = " << s.pathKey << "\n"
      << "client_tag = " << s.clientTag << "\n"
      << "token_salt = " << s.tokenSalt << "\n"
      << "key_pad = " << s.keyPad << "\n"
      << "key_table = " << s.keyTable << "\n"
      << "token_range_min = " << s.tokenRangeMin << "\n"
      << "token_range_max = " << s.tokenRangeMax << "\n"
      << "key_rule = " << s.keyRule << "\n"
      << "token_iv = " << iv << "\n"
      << "update_public_key = " << s.updatePublicKey << "\n";
    return o.str();
}

bool DemoService::Start(std::string* error) {
    if (started_) return true;
    // A development stand-in with demo keys: never reachable from outside this machine.
    in_addr parsed{};
    if (inet_pton(AF_INET, options_.address.c_str(), &parsed) != 1 || (ntohl(parsed.s_addr) >> 24) != 127) {
        *error = "the demo service listens on loopback addresses (127.x.x.x) only, not " + options_.address;
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(options_.dataDir, ec);
    if (ec) {
        *error = "cannot create " + options_.dataDir + ": " + ec.message();
        return false;
    }
    // A settings file left by an earlier run names ports that may be gone.
    std::filesystem::remove(SettingsPath(), ec);
    if (!PrepareMedia(MediaFolder(options_), error)) return false;
    if (!update_.Init(options_.dataDir, error)) return false;
    update_.SetFault(options_.updateFault);
    update_.SetForce(options_.updateForce);
    catalogue_.SetProgrammeMinutes(options_.programmeMinutes);
    live_.Reopen();
    apiFaults_.Reopen();
    live_.SetDropAfter(options_.liveDropAfter);
    adType_ = options_.adType;
    popups_ = options_.popups;

    for (int role = 0; role < kRoles; ++role) {
        auto server = std::make_unique<httplib::Server>();
        // Live connections hold a thread each for as long as they stream.
        // Held client API requests (api_stall) hold one too.
        int threads = role == kMedia ? options_.maxLiveConnections + 8
                      : role == kApi  ? ApiFaults::kMaxHeld + 8
                                      : 8;
        server->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
        // The library listens with a backlog of 5: a burst of new connections (the client's
        // request queue runs twice the processor count of workers) overflowed it, and each
        // dropped connection attempt cost a second before its retry. Widened after the bind.
        int listening = -1;
        server->set_socket_options([&listening](int sock) {
            ExclusiveAddress(sock);
            listening = sock;
        });
        // The receivers answer a kept-alive client at once: without this the body of an
        // answer waits for the client's delayed acknowledgement of its headers.
        if (role == kEvents || role == kAnalytics)
            server->set_tcp_nodelay(true);
        bool debug = std::getenv("ZAVO_DEBUG") != nullptr;
        if (debug || role == kApi) {
            server->set_logger([this, role, debug](const httplib::Request& req, const httplib::Response& res) {
                if (role == kApi) RecordApiRequest(req.target, res.status);
                if (debug)
                    std::fprintf(stderr, "demo-service %s: %s %s -> %d\n", kRoleNames[role], req.method.c_str(),
                                 req.target.c_str(), res.status);
            });
        }
        int port = options_.portBase == 0 ? 0 : options_.portBase + role;
        int bound = port == 0 ? server->bind_to_any_port(options_.address)
                              : (server->bind_to_port(options_.address, port) ? port : -1);
        server->set_socket_options(ExclusiveAddress);  // `listening` ends with this pass
        if (bound > 0 && listening >= 0)
            ::listen(listening, kListenBacklog);
        if (bound <= 0) {
            *error = std::string("cannot listen for the ") + kRoleNames[role] + " on " + options_.address + ":" +
                     std::to_string(port);
            servers_.clear();
            return false;
        }
        servers_.push_back(std::move(server));
        std::string host = options_.address + ":" + std::to_string(bound);
        switch (role) {
            case kApi: settings_.clientApiHost = host; break;
            case kPortal: settings_.portalHost = host; break;
            case kEvents: settings_.eventsHost = host; break;
            case kAnalytics: settings_.analyticsHost = host; break;
            case kAds: settings_.adHost = host; break;
            case kMedia: mediaHost_ = host; break;
        }
    }
    if (!sntp_.Start(options_.address, options_.portBase == 0 ? 0 : options_.portBase + 23, error)) {
        servers_.clear();
        return false;
    }

    ServiceSettings keys = DemoKeys();
    keys.clientApiHost = settings_.clientApiHost;
    keys.portalHost = settings_.portalHost;
    keys.memberHost = settings_.portalHost;
    keys.microblogUrl = "http://" + settings_.portalHost + "/weibo/zavotv";
    keys.eventsHost = settings_.eventsHost;
    keys.analyticsHost = settings_.analyticsHost;
    keys.adHost = settings_.adHost;
    keys.adPlayerUrl = "http://" + settings_.adHost + "/player/AdPlayer.swf";
    keys.timeServer = options_.address + ":" + std::to_string(sntp_.Port());
    keys.updatePublicKey = update_.PublicKeyHex();
    keys.clientVersion = BuildServiceSettings().clientVersion;
    settings_ = keys;

    documents_ = std::make_unique<DemoDocuments>(catalogue_, DemoHosts{settings_.clientApiHost, settings_.portalHost, mediaHost_});
    pages_ = std::make_unique<PortalPages>(catalogue_, *documents_,
                                           DemoHosts{settings_.clientApiHost, settings_.portalHost, mediaHost_});
    stats_ = std::make_unique<StatsReceiver>(EventLogPath(), settings_.analyticsAppKey, settings_.analyticsSecret);
    signer_ = std::make_unique<StreamSigner>(settings_);

    RouteApi(*servers_[kApi]);
    RoutePortal(*servers_[kPortal]);
    RouteStatistics(*servers_[kEvents], *servers_[kAnalytics]);
    RouteAds(*servers_[kAds]);
    RouteMedia(*servers_[kMedia]);
    for (auto& server : servers_) {
        httplib::Server* s = server.get();
        threads_.emplace_back([s] { s->listen_after_bind(); });
    }
    // A server that is stopped before its loop runs would never see the stop.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (auto& server : servers_) {
        while (!server->is_running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    started_ = true;
    if (!WriteSettings(error)) {
        Stop();
        return false;
    }
    return true;
}

void DemoService::Stop() {
    live_.Shutdown();
    apiFaults_.Release();  // a held request keeps a pool thread the stop would wait for
    for (auto& server : servers_) server->stop();
    for (std::thread& t : threads_)
        if (t.joinable()) t.join();
    threads_.clear();
    servers_.clear();
    sntp_.Stop();
    if (started_) {
        std::error_code ec;
        std::filesystem::remove(SettingsPath(), ec);
    }
    started_ = false;
}

bool DemoService::WriteSettings(std::string* error) {
    return WritePrivateFile(SettingsPath(), SettingsText(settings_), error);
}

std::string DemoService::FaultsText() const {
    std::ostringstream o;
    o << "update = " << UpdateFaultName(update_.Fault()) << "\n"
      << "update_force = " << (update_.Force() ? 1 : 0) << "\n"
      << "live_drop_after = " << live_.DropAfter() << "\n"
      << "live_connections = " << live_.Active() << "\n"
      << "live_feeds = " << live_.Feeds() << "\n"
      << "ad_type = " << adType_ << "\n"
      << "programme_minutes = " << catalogue_.ProgrammeMinutes() << "\n"
      << "api_stall = " << apiFaults_.Stall() << "\n"
      << "api_held = " << apiFaults_.Held() << "\n"
      << "api_error = " << apiFaults_.Error() << "\n"
      << "big_list = " << bigList_ << "\n";
    std::lock_guard<std::mutex> hold(popupsLock_);
    o << "is_popup = " << popups_.isPopup << "\n"
      << "popup_time = " << popups_.popupTime << "\n"
      << "is_mini_popup = " << popups_.isMiniPopup << "\n"
      << "mini_popup_time = " << popups_.miniPopupTime << "\n"
      << "mini_interval = " << popups_.miniInterval << "\n";
    return o.str();
}

void DemoService::RouteApi(httplib::Server& s) {
    s.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        switch (apiFaults_.Admit(req.path)) {
            case ApiFaults::Verdict::kServe:
                return httplib::Server::HandlerResponse::Unhandled;
            case ApiFaults::Verdict::kError:
                res.status = 404;
                res.set_content("<!DOCTYPE html>\n<html><head><title>404 Not Found</title></head>"
                                "<body><h1>Not Found</h1><p>The requested URL was not found on this server.</p>"
                                "</body></html>\n",
                                kHtml);
                break;
            case ApiFaults::Verdict::kBusy:
                res.status = 503;
                res.set_content("too many held requests\n", kText);
                break;
        }
        return httplib::Server::HandlerResponse::Handled;
    });
    auto lineCategory = [this](const httplib::Request&, httplib::Response& res) {
        res.set_content(documents_->LineCategory(), kXml);
    };
    s.Get("/Client/live", lineCategory);
    s.Get("/client/live", lineCategory);
    auto demandCategory = [this](const httplib::Request&, httplib::Response& res) {
        res.set_content(documents_->DemandCategory(), kXml);
    };
    s.Get("/client/category", demandCategory);
    s.Get("/Client/category", demandCategory);
    s.Get(R"(/Client/liveList/get/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
        Xml(res, documents_->LiveList(Number(req.matches[1]), time(nullptr)), "no such live category");
    });
    s.Get(R"(/Client/videoList/get/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
        Xml(res, documents_->VideoList(Number(req.matches[1]), bigList_), "no such list");
    });
    s.Get(R"(/Client/search/get/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
        res.set_content(documents_->Search(Keyword(req.matches[1])), kXml);
    });
    s.Get("/Client/searchRec", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content(documents_->SearchHint(), kXml);
    });
    s.Get("/Client/guard", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content(documents_->Guard(), kXml);
    });
    s.Get(R"(/Client/videoInfo/get/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
        Xml(res, documents_->VideoInfo(Number(req.matches[1])), "no such video");
    });
    s.Get(R"(/Client/videoGroupList/type/(tele|colu)/get/(\d+))",
          [this](const httplib::Request& req, httplib::Response& res) {
              Xml(res, documents_->VideoGroup(req.matches[1], Number(req.matches[2])), "no such group");
          });
    s.Get("/Client/getLiveRec", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content(documents_->LiveRecommendations(), kXml);
    });
    s.Get("/Client/endRec", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content(documents_->EndRecommendations(), kXml);
    });
    s.Get(R"(/Client/relatedVod/id/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
        res.set_content(documents_->RelatedVideos(Number(req.matches[1])), kXml);
    });
    s.Get("/Client/whichAdxml", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content(documents_->WhichAd(adType_), kXml);
    });
    s.Get("/Client/todayRec", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content(documents_->TodayRecommendations(), kXml);
    });
    s.Get("/Client/contracRec", [this](const httplib::Request&, httplib::Response& res) {
        PopupScheduleValues values;
        {
            std::lock_guard<std::mutex> hold(popupsLock_);
            values = popups_;
        }
        res.set_content(documents_->PopupSchedule(values), kXml);
    });
    s.Get("/Client/refresh", [this](const httplib::Request&, httplib::Response& res) {
        std::string version = update_.OfferedVersion();
        std::string url = "http://" + mediaHost_ + "/update/" + update_.OfferedInstallerName();
        res.set_content(DemoDocuments::VersionDocument(version, url, update_.Force()), kXml);
    });
    s.Get("/Client/acRec", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content(pages_->RecommendStrip(), kHtml);
    });

    // Fault switches for tests and demonstrations.
    auto faults = [this](const httplib::Request& req, httplib::Response& res) {
        std::string problem;
        if (req.has_param("update")) {
            UpdateFault f;
            if (ParseUpdateFault(req.get_param_value("update"), &f)) update_.SetFault(f);
            else problem += "update must be none, older, tampered, unsigned or relabelled\n";
        }
        if (req.has_param("update_force")) update_.SetForce(req.get_param_value("update_force") == "1");
        if (req.has_param("live_drop_after")) live_.SetDropAfter(std::max(0, Number(req.get_param_value("live_drop_after"))));
        if (req.has_param("ad_type")) adType_ = Number(req.get_param_value("ad_type"));
        {
            std::lock_guard<std::mutex> hold(popupsLock_);
            const std::pair<const char*, int*> popupKeys[] = {
                {"is_popup", &popups_.isPopup},           {"popup_time", &popups_.popupTime},
                {"is_mini_popup", &popups_.isMiniPopup},  {"mini_popup_time", &popups_.miniPopupTime},
                {"mini_interval", &popups_.miniInterval}};
            for (const auto& [key, field] : popupKeys)
                if (req.has_param(key)) *field = Number(req.get_param_value(key));
        }
        if (req.has_param("live_drop") && req.get_param_value("live_drop") == "now") live_.DropAll();
        if (req.has_param("programme_minutes")) {
            int minutes = Number(req.get_param_value("programme_minutes"));
            if (minutes >= 1 && minutes <= 24 * 60) catalogue_.SetProgrammeMinutes(minutes);
            else problem += "programme_minutes must be 1 to 1440\n";
        }
        if (req.has_param("api_stall")) apiFaults_.SetStall(req.get_param_value("api_stall"));
        if (req.has_param("api_error")) apiFaults_.SetError(req.get_param_value("api_error"));
        if (req.has_param("big_list")) {
            int films = Number(req.get_param_value("big_list"));
            if (films >= 0 && films <= DemoDocuments::kMaxBigList) bigList_ = films;
            else problem += "big_list must be 0 to " + std::to_string(DemoDocuments::kMaxBigList) + "\n";
        }
        if (!problem.empty()) res.status = 400;
        res.set_content(problem + FaultsText(), kText);
    };
    s.Get("/demo/faults", faults);
    s.Post("/demo/faults", faults);
    s.Post("/demo/live/drop", [this](const httplib::Request&, httplib::Response& res) {
        live_.DropAll();
        res.set_content(FaultsText(), kText);
    });
    // The client API requests answered so far; "?clear=1" starts afresh.
    s.Get("/demo/requests", [this](const httplib::Request& req, httplib::Response& res) {
        res.set_content(ApiRequestsText(req.has_param("clear") && req.get_param_value("clear") == "1"), kText);
    });
    s.Get("/demo/events", [this](const httplib::Request&, httplib::Response& res) {
        std::ifstream in(EventLogPath(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        res.set_content(text.str(), kText);
    });
    s.Get("/", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content("ZavoTV demo service: client API. See tools/demo-service/README.md.\n" + FaultsText(), kText);
    });
}

void DemoService::RoutePortal(httplib::Server& s) {
    s.Get("/client", [this](const httplib::Request&, httplib::Response& res) { res.set_content(pages_->Recommend(), kHtml); });
    s.Get("/client/list", [this](const httplib::Request&, httplib::Response& res) { res.set_content(pages_->Library(), kHtml); });
    s.Get(R"(/client/Play/show/id/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
        res.set_content(pages_->VideoPage(Number(req.matches[1])), kHtml);
    });
    s.Get(R"(/client/live/show/id/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
        res.set_content(pages_->LivePage(Number(req.matches[1])), kHtml);
    });
    s.Get("/client/small", [this](const httplib::Request&, httplib::Response& res) { res.set_content(pages_->Small(), kHtml); });
    s.Get("/client/cad", [this](const httplib::Request&, httplib::Response& res) { res.set_content(pages_->PopupAd(), kHtml); });
    s.Get("/member/index.php/Feel/feedback", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content(pages_->Feedback(false), kHtml);
    });
    s.Post("/member/index.php/Feel/feedback", [this](const httplib::Request& req, httplib::Response& res) {
        stats_->Feedback(req.has_param("text") ? req.get_param_value("text") : req.body);
        res.set_content(pages_->Feedback(true), kHtml);
    });
    s.Get("/zhuanti/zavotv/index.html", [this](const httplib::Request&, httplib::Response& res) {
        std::string version = update_.OfferedVersion();
        res.set_content(pages_->Download("http://" + mediaHost_ + "/update/" + UpdateFeed::InstallerName(version), version),
                        kHtml);
    });
    s.Get("/weibo/zavotv", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content(pages_->VideoPage(0), kHtml);
    });
}

void DemoService::RouteStatistics(httplib::Server& events, httplib::Server& analytics) {
    events.Post("/events", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string verdict = stats_->Event(req.get_header_value("Content-Type"), req.body);
        res.set_content(verdict + "\n", kText);
    });
    analytics.Post("/man/api", [this](const httplib::Request& req, httplib::Response& res,
                                      const httplib::ContentReader& reader) {
        std::vector<StatsReceiver::Part> parts;
        bool parsed = false;
        if (req.is_multipart_form_data()) {
            parsed = reader(
                [&parts](const httplib::MultipartFormData& header) {
                    parts.push_back({header.name, header.content_type, ""});
                    return true;
                },
                [&parts](const char* data, size_t length) {
                    if (!parts.empty()) parts.back().content.append(data, length);
                    return true;
                });
        } else {
            std::string body;
            reader([&body](const char* data, size_t length) {
                body.append(data, length);
                return true;
            });
        }
        std::string ak = req.has_param("ak") ? req.get_param_value("ak") : "";
        std::string sig = req.has_param("s") ? req.get_param_value("s") : "";
        std::string verdict = stats_->Analytics(ak, sig, req.get_header_value("Content-Type"), parsed, parts);
        if (verdict != "ok") res.status = 403;
        res.set_content(verdict + "\n", kText);
    });
}

void DemoService::RouteAds(httplib::Server& s) {
    s.Get(R"(/afp/door/.*)", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content(documents_->TextLinks(), kXml);
    });
    // ad_player_url names AdPlayer.swf; the movie host loads the HTML5 document beside it.
    s.Get("/player/AdPlayer.html", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content(pages_->VendorPreroll(), kHtml);
    });
}

bool DemoService::ServeFile(const std::string& path, const char* type, httplib::Response& res) {
    std::string bytes;
    {
        std::lock_guard<std::mutex> hold(clipLock_);
        auto it = clips_.find(path);
        if (it == clips_.end()) {
            std::ifstream in(path, std::ios::binary);
            if (!in) {
                res.status = 404;
                return false;
            }
            std::ostringstream data;
            data << in.rdbuf();
            it = clips_.emplace(path, data.str()).first;
        }
        bytes = it->second;
    }
    res.set_header("Accept-Ranges", "bytes");
    res.set_content(bytes, type);
    return true;
}

void DemoService::RouteMedia(httplib::Server& s) {
    s.Get(R"(/vod/open/(\d+)\.mp4)", [this](const httplib::Request& req, httplib::Response& res) {
        int id = Number(req.matches[1]);
        const VodCategory* c = catalogue_.CategoryOfVideo(id);
        if (!c || c->guarded) {
            res.status = c ? 403 : 404;
            res.set_content(c ? "this video is served at signed addresses only\n" : "no such video\n", kText);
            return;
        }
        ServeFile(media_.VideoClip(id), "video/mp4", res);
    });
    s.Get(R"(/vod/sec/(\d+)\.mp4)", [](const httplib::Request&, httplib::Response& res) {
        res.status = 403;
        res.set_content("this video is served at signed addresses only\n", kText);
    });
    s.Get(R"(/([0-9a-f]{1,8})/([0-9a-f]{32})/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
        std::string plain, why;
        int32_t t = 0;
        bool ok = signer_->CheckSignedPath(req.path, time(nullptr), &plain, &t, &why);
        if (ok) {
            std::string host = req.get_header_value("Host");
            size_t q = req.target.find('?');
            std::map<std::string, std::string> query =
                StreamSigner::RawQuery(q == std::string::npos ? "" : req.target.substr(q + 1));
            ok = signer_->CheckToken("http://" + host + req.path, query, t, &why);
        }
        int id = 0;
        if (ok) {
            const std::string prefix = std::string(DemoDocuments::kGuardFragment).substr(1);
            if (plain.compare(0, prefix.size(), prefix) == 0) id = Number(plain.substr(prefix.size()));
            const VodCategory* c = catalogue_.CategoryOfVideo(id);
            if (!c || !c->guarded || plain != prefix + std::to_string(id) + ".mp4") {
                res.status = 404;
                res.set_content("no such video\n", kText);
                return;
            }
        }
        if (!ok) {
            if (std::getenv("ZAVO_DEBUG")) std::fprintf(stderr, "demo-service: refused %s: %s\n", req.target.c_str(), why.c_str());
            res.status = 403;
            res.set_content("bad signature: " + why + "\n", kText);
            return;
        }
        ServeFile(media_.VideoClip(id), "video/mp4", res);
    });
    s.Get(R"(/live/(\d+)\.ts)", [this](const httplib::Request& req, httplib::Response& res) {
        const LiveChannel* ch = catalogue_.FindChannel(Number(req.matches[1]));
        if (!ch) {
            res.status = 404;
            res.set_content("no such channel\n", kText);
            return;
        }
        live_.Serve(media_.ChannelClip(ch->id, ch->clip), res);
    });
    s.Get(R"(/pic/([cv])(\d+)\.png)", [this](const httplib::Request& req, httplib::Response& res) {
        char kind = req.matches[1].str()[0];
        int id = Number(req.matches[2]);
        // An episode shows its series' picture.
        const Episode* episode = nullptr;
        if (kind == 'v' && catalogue_.FindEpisode(id, &episode)) id /= 100;
        ServeFile(media_.Picture(kind, id), "image/png", res);
    });
    s.Get(R"(/update/([A-Za-z0-9_.\-]+\.sh))", [this](const httplib::Request& req, httplib::Response& res) {
        std::string bytes;
        if (!update_.Installer(req.matches[1], &bytes)) {
            res.status = 404;
            return;
        }
        res.set_content(bytes, "application/x-sh");
    });
    s.Get(R"(/update/([A-Za-z0-9_.\-]+\.sh)\.sig)", [this](const httplib::Request& req, httplib::Response& res) {
        std::string text;
        if (!update_.Signature(req.matches[1], &text)) {
            res.status = 404;
            res.set_content("no signature\n", kText);
            return;
        }
        res.set_content(text, kText);
    });
}

namespace {
constexpr std::size_t kMaxApiRequests = 10000;  // a long demo keeps the newest
}

void DemoService::RecordApiRequest(const std::string& target, int status) {
    if (target.rfind("/demo/", 0) == 0) return;
    std::lock_guard<std::mutex> hold(requestsLock_);
    if (apiRequests_.size() >= kMaxApiRequests) apiRequests_.erase(apiRequests_.begin());
    apiRequests_.push_back(std::to_string(status) + " " + target);
}

std::string DemoService::ApiRequestsText(bool clear) {
    std::lock_guard<std::mutex> hold(requestsLock_);
    std::string text;
    for (const std::string& line : apiRequests_) text += line + "\n";
    if (clear) apiRequests_.clear();
    return text;
}

}  // namespace zavo::demo
