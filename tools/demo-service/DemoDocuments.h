// The client API's answers: every XML document of the demo service, built
// from the catalogue in the element order the client's field reader needs
// (root "root"; fields as child elements; elements with children last).
#pragma once

#include <cstdint>
#include <string>

#include "DemoCatalogue.h"

namespace zavo::demo {

struct DemoHosts {
    std::string api;     // client API host[:port]
    std::string portal;  // web portal host[:port]
    std::string media;   // content server host[:port] (media, pictures, installers)
};

// The popup schedule the demo answers (minutes; the demo's defaults).
struct PopupScheduleValues {
    int isPopup = 1;
    int popupTime = 10;
    int isMiniPopup = 1;
    int miniPopupTime = 3;
    int miniInterval = 30;
};

class DemoDocuments {
public:
    DemoDocuments(const DemoCatalogue& catalogue, DemoHosts hosts);

    // Play addresses and pictures.
    std::string VideoUrl(int videoId) const;  // guarded categories under /vod/sec/
    std::string ChannelUrl(const LiveChannel& channel) const;
    std::string PictureUrl(char kind, int id) const;  // kind 'c' channel, 'v' programme

    std::string LineCategory() const;
    // Channels of a live category with now/next programmes at local time now; empty if unknown.
    std::string LiveList(int categoryId, int64_t now) const;
    std::string DemandCategory() const;
    // A category's sub-categories, a sub-category's films and series, or a
    // series' episodes; empty if the id names none of them. With bigList > 0
    // the first category also lists sub-category kBigListId, which holds
    // bigList films (ids from kBigListFirstFilm, playing the demo's films).
    std::string VideoList(int id, int bigList = 0) const;
    static constexpr int kBigListId = 19;
    static constexpr int kBigListFirstFilm = 100001;
    static constexpr int kMaxBigList = 100000;
    std::string Search(const std::string& keyword) const;
    std::string SearchHint() const;
    std::string Guard() const;
    // Video information of an episode, a film or a live channel; empty if unknown.
    std::string VideoInfo(int id) const;
    // A series' episodes ("tele") or a column's editions ("colu"); empty if unknown.
    std::string VideoGroup(const std::string& type, int id) const;
    std::string LiveRecommendations() const;
    std::string EndRecommendations() const;
    std::string RelatedVideos(int videoId) const;
    std::string WhichAd(int adType) const;
    std::string TodayRecommendations() const;
    // "/Client/contracRec": the five fields of the popup schedule.
    std::string PopupSchedule(const PopupScheduleValues& v) const;
    std::string TextLinks() const;
    static std::string VersionDocument(const std::string& version, const std::string& url, bool force);
    static std::string NotFound(const std::string& what);

    // The guard fragment that marks protected on-demand addresses.
    static constexpr const char* kGuardFragment = "/vod/sec/";

private:
    const DemoCatalogue& catalogue_;
    DemoHosts hosts_;
};

}  // namespace zavo::demo
