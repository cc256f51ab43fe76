// The demo portal's web pages (HTML and script of our own). Their links ask
// the client to play through the page bridge: window.external.js_call_vod,
// js_call_live, js_call_tele, js_call_column and js_call_tele_v2, always with
// ids of the demo catalogue.
#pragma once

#include <string>

#include "DemoCatalogue.h"
#include "DemoDocuments.h"

namespace zavo::demo {

class PortalPages {
public:
    PortalPages(const DemoCatalogue& catalogue, const DemoDocuments& documents, DemoHosts hosts);

    std::string Recommend() const;              // "/client"
    std::string Library() const;                // "/client/list"
    std::string VideoPage(int id) const;        // "/client/Play/show/id/%d" (any id; unknown ids get the default page)
    std::string LivePage(int id) const;         // "/client/live/show/id/%d"
    std::string Small() const;                  // "/client/small"
    std::string PopupAd() const;                // "/client/cad"
    std::string Feedback(bool thanked) const;   // "/member/index.php/Feel/feedback"
    std::string Download(const std::string& installerUrl, const std::string& version) const;
    std::string RecommendStrip() const;         // "/Client/acRec" on the client API host
    // The ad vendor's pre-roll player (AdType 1) as an HTML5 movie: "/player/AdPlayer.html" on the ad host.
    std::string VendorPreroll() const;

    static std::string Escape(const std::string& text);

private:
    std::string Page(const std::string& title, const std::string& body, const std::string& extraStyle = "",
                     bool statusLine = true) const;
    std::string SeriesTile(const Series& s) const;
    std::string FilmTile(const Film& f) const;
    std::string ChannelTile(const LiveChannel& ch) const;

    const DemoCatalogue& catalogue_;
    const DemoDocuments& documents_;
    DemoHosts hosts_;
};

}  // namespace zavo::demo
