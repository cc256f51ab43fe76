// The portal's pages: every page answers HTML, and every bridge call in a page
// names ids that the client API knows, of the kind the method expects.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "DemoTestService.h"
#include "ScratchFolder.h"

namespace zavo::demo::test {
namespace {

struct Call {
    std::string method;
    std::vector<std::string> args;
};

std::vector<Call> BridgeCalls(const std::string& html) {
    std::vector<Call> calls;
    std::regex call(R"(zv\('(js_call_\w+)'((?:,(?:'[^']*'|\d+))*)\))");
    std::regex arg(R"('([^']*)'|(\d+))");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), call); it != std::sregex_iterator(); ++it) {
        Call c{(*it)[1], {}};
        std::string args = (*it)[2];
        for (auto a = std::sregex_iterator(args.begin(), args.end(), arg); a != std::sregex_iterator(); ++a)
            c.args.push_back((*a)[1].matched ? (*a)[1].str() : (*a)[2].str());
        calls.push_back(c);
    }
    return calls;
}

// Checks one call against the catalogue the way the client's bridge uses it.
void ExpectValid(const Call& c) {
    const DemoCatalogue& cat = Service().Catalogue();
    auto id = [&](size_t i) { return i < c.args.size() ? std::atoi(c.args[i].c_str()) : 0; };
    if (c.method == "js_call_vod") {
        ASSERT_EQ(c.args.size(), 1u);
        EXPECT_NE(cat.CategoryOfVideo(id(0)), nullptr) << c.args[0];
    } else if (c.method == "js_call_live") {
        ASSERT_EQ(c.args.size(), 2u);
        const LiveChannel* ch = cat.FindChannel(id(1));
        ASSERT_NE(ch, nullptr) << c.args[1];
        EXPECT_EQ(ch->categoryId, id(0));
    } else if (c.method == "js_call_tele" || c.method == "js_call_column") {
        ASSERT_EQ(c.args.size(), 1u);
        const Series* s = cat.FindSeries(id(0));
        ASSERT_NE(s, nullptr) << c.args[0];
        EXPECT_EQ(s->column, c.method == "js_call_column");
    } else if (c.method == "js_call_tele_v2") {
        ASSERT_EQ(c.args.size(), 2u);
        const Episode* e = nullptr;
        const Series* s = cat.FindEpisode(id(1), &e);
        ASSERT_NE(s, nullptr) << c.args[1];
        EXPECT_EQ(s->id, id(0));
    } else {
        ADD_FAILURE() << "unknown bridge method " << c.method;
    }
}

struct PageCase {
    const char* path;
    bool onApiHost;
    bool hasCalls;
};

class PortalPage : public ::testing::TestWithParam<PageCase> {};

TEST_P(PortalPage, AnswersHtmlWhoseBridgeCallsNameKnownIds) {
    const PageCase& p = GetParam();
    auto res = Get(p.onApiHost ? Keys().clientApiHost : Keys().portalHost, p.path);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Type"), "text/html; charset=utf-8");
    EXPECT_NE(res->body.find("<html>"), std::string::npos);
    std::vector<Call> calls = BridgeCalls(res->body);
    if (p.hasCalls) {
        EXPECT_FALSE(calls.empty());
    }
    for (const Call& c : calls) ExpectValid(c);
}

INSTANTIATE_TEST_SUITE_P(Pages, PortalPage,
                         ::testing::Values(PageCase{"/client", false, true}, PageCase{"/client/list", false, true},
                                           PageCase{"/client/Play/show/id/300105", false, true},
                                           PageCase{"/client/Play/show/id/3016", false, true},
                                           PageCase{"/client/Play/show/id/4002", false, true},
                                           PageCase{"/client/Play/show/id/5394392", false, true},
                                           PageCase{"/client/live/show/id/2007", false, true},
                                           PageCase{"/client/small", false, true},
                                           PageCase{"/client/cad", false, true},
                                           PageCase{"/member/index.php/Feel/feedback", false, false},
                                           PageCase{"/zhuanti/zavotv/index.html", false, false},
                                           PageCase{"/Client/acRec", true, true}));

TEST(PortalPages, EveryBridgeMethodIsUsedSomewhere) {
    std::set<std::string> used;
    for (const char* path : {"/client", "/client/Play/show/id/300105"})
        for (const Call& c : BridgeCalls(Get(Keys().portalHost, path)->body)) used.insert(c.method);
    EXPECT_EQ(used, (std::set<std::string>{"js_call_vod", "js_call_live", "js_call_tele", "js_call_column",
                                           "js_call_tele_v2"}));
}

TEST(PortalPages, RecommendStripPutsItsCloseMarkInTheClosingBand) {
    std::string html = Get(Keys().clientApiHost, "/Client/acRec")->body;
    // The library panel's close band: 53 to 29 pixels left of the right edge, 17 to 37 from the top.
    EXPECT_NE(html.find("right:29px;top:17px;width:24px;height:20px"), std::string::npos);
}

TEST(PortalPages, VendorPrerollMovieOffersTheCalledFunctionsAndCommands) {
    // ad_player_url names ".../AdPlayer.swf"; the movie host loads AdPlayer.html beside it.
    const std::string& url = Keys().adPlayerUrl;
    ASSERT_EQ(url.substr(url.size() - 4), ".swf");
    std::string html = url.substr(0, url.size() - 4) + ".html";
    std::string host = html.substr(7, html.find('/', 7) - 7);
    auto res = Get(host, html.substr(html.find('/', 7)));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    for (const char* part : {"window.moviePlay=", "window.playPreAD=", "window.stopHandler=", "window.pauseHandler=",
                             "cmd('play')", "cmd('load_complete')", "cmd('PreAdError')", "window.external.FSCommand"})
        EXPECT_NE(res->body.find(part), std::string::npos) << part;
}

TEST(PortalPages, FeedbackIsRecordedInTheEventLog) {
    httplib::Client client("http://" + Keys().portalHost);
    auto res = client.Post("/member/index.php/Feel/feedback", "text=画面很流畅", "application/x-www-form-urlencoded");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_NE(zavo::test::ReadFile(Service().EventLogPath()).find("feedback\tok\t画面很流畅\n"), std::string::npos);
}

}  // namespace
}  // namespace zavo::demo::test
