// Every client API answer, fetched the way the client fetches it and read with
// the client's field reader, in the shapes the client's readers rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>

#include "DemoTestService.h"

namespace zavo::demo::test {
namespace {

// The first call starts the service, since Keys() goes through Service().
const std::string& Api() { return Keys().clientApiHost; }

// "http://host/path" -> host and path, as the client splits a list address.
void SplitUrl(const std::string& url, std::string* host, std::string* path) {
    // A failed ASSERT in this void helper returns from the helper alone: the caller goes on with
    // host and path as they were, empty at first or still holding an earlier address.
    ASSERT_EQ(url.rfind("http://", 0), 0u) << url;
    size_t slash = url.find('/', 7);
    ASSERT_NE(slash, std::string::npos) << url;
    *host = url.substr(7, slash - 7);
    *path = url.substr(slash);
}

// Every document path of the client API answers root "root" with children.
class ApiDocument : public ::testing::TestWithParam<const char*> {};

// Runs once per path listed below, with GetParam() as the path. The root is checked with ASSERT
// because the next lines dereference it.
TEST_P(ApiDocument, IsRootWithChildren) {
    auto doc = FetchXml(Api(), GetParam());
    ASSERT_TRUE(doc->Root()) << GetParam();
    EXPECT_STREQ(doc->Root()->Name(), "root");
    EXPECT_GT(Children(doc->Root()), 0);
}

// The live path stands here in both spellings, "/Client" and "/client", and both must answer. The
// escaped search term is the UTF-8 of 星, bytes E6 98 9F, the same term the Search test builds with
// UrlEscape.
INSTANTIATE_TEST_SUITE_P(
    AllPaths, ApiDocument,
    ::testing::Values("/Client/live", "/client/live", "/client/category", "/Client/search/get/%E6%98%9F",
                      "/Client/searchRec", "/Client/guard", "/Client/videoInfo/get/300101",
                      "/Client/videoList/get/2", "/Client/videoList/get/21", "/Client/videoList/get/3001",
                      "/Client/liveList/get/101", "/Client/videoGroupList/type/tele/get/3001",
                      "/Client/videoGroupList/type/colu/get/3016", "/Client/getLiveRec", "/Client/endRec",
                      "/Client/relatedVod/id/300101", "/Client/whichAdxml", "/Client/todayRec",
                      "/Client/contracRec", "/Client/refresh"));

// Follows each category's url to its channel list instead of building the list's path, so a wrong
// address in the first document fails here too.
TEST(LiveCatalogue, CategoriesListChannelsDirectAndThroughTheRelay) {
    auto doc = FetchXml(Api(), "/Client/live");
    ASSERT_TRUE(doc->Root());
    int categories = 0, channels = 0, relayed = 0, direct = 0;
    for (const auto* c = doc->Root()->FirstChildElement(); c; c = c->NextSiblingElement()) {
        ++categories;
        EXPECT_STREQ(c->Name(), "category");  // the live guide reads only "category" children
        EXPECT_FALSE(Text(c, "title").empty());
        std::string host, path;
        SplitUrl(Text(c, "url"), &host, &path);
        auto list = FetchXml(host, path);
        ASSERT_TRUE(list->Root()) << path;
        // The list is found by position: index 2 is the third child, so exactly two elements must
        // come before it. The other catalogue tests rely on the same layout.
        EXPECT_STREQ(Child(list->Root(), 2)->Name(), "list");
        // "total" has to agree with the number of entries really sent in the list.
        EXPECT_EQ(Int(list->Root(), "total"), Children(Child(list->Root(), 2)));
        for (const auto* item = Child(list->Root(), 2)->FirstChildElement(); item; item = item->NextSiblingElement()) {
            ++channels;
            EXPECT_STREQ(item->Name(), "item");
            EXPECT_GT(Int(item, "id"), 0);
            EXPECT_FALSE(Text(item, "title").empty());
            // rfind with position 0 can match at the very start and nowhere else, so a result of 0
            // means "begins with". The same idiom is used throughout these tests.
            EXPECT_EQ(Text(item, "url").rfind("http://", 0), 0u);
            EXPECT_FALSE(Text(item, "p2p").empty());
            EXPECT_FALSE(Text(item, "pic").empty());  // reached before livebill, which has children
            // 1 counts the channel as relayed and 0 as direct; both totals must be above zero at
            // the end, so the catalogue has to keep at least one channel of each kind.
            int sw = Int(item, "switch");
            EXPECT_TRUE(sw == 0 || sw == 1);
            (sw == 1 ? relayed : direct)++;
            const auto* bill = item->FirstChildElement("livebill");
            ASSERT_TRUE(bill);
            // The programme fields are looked up from the bill's first child, not from the item or
            // the bill itself.
            EXPECT_FALSE(Text(bill->FirstChildElement(), "prog_name_now").empty());
            EXPECT_FALSE(Text(bill->FirstChildElement(), "prog_time_next").empty());
        }
    }
    // The exact totals pin the demo catalogue: adding or removing a live category or channel means
    // changing these numbers.
    EXPECT_EQ(categories, 5);
    EXPECT_EQ(channels, 30);
    EXPECT_GT(relayed, 0);
    EXPECT_GT(direct, 0);
}

// Walks the tree by its own addresses: category, subcategory, list entry, then the episodes of a
// series. "last" has a different required value on the way down: 1 for a category, 0 for a
// subcategory, 0 or 1 for an entry (film or series) and 0 for an episode.
TEST(VodCatalogue, CategoriesSubcategoriesSeriesAndEpisodes) {
    auto doc = FetchXml(Api(), "/client/category");
    ASSERT_TRUE(doc->Root());
    std::set<std::string> titles;
    int series = 0, films = 0;
    // Two title forms pass: a numbered episode such as "山海长歌 第12集", and a dated edition such as
    // "星光周末_20261219", where exactly eight digits must follow the underscore.
    std::regex episodeTitle(R"(^\S+ 第(\d+)集$|^\S+_\d{8}$)");
    for (const auto* c = doc->Root()->FirstChildElement(); c; c = c->NextSiblingElement()) {
        titles.insert(Text(c, "title"));
        EXPECT_EQ(Int(c, "last"), 1);  // only last 1 categories are shown
        std::string host, path;
        SplitUrl(Text(c, "url"), &host, &path);
        auto subs = FetchXml(host, path);
        ASSERT_TRUE(subs->Root());
        ASSERT_GT(Children(subs->Root()), 0);
        for (const auto* sub = subs->Root()->FirstChildElement(); sub; sub = sub->NextSiblingElement()) {
            EXPECT_EQ(Int(sub, "last"), 0);  // last 1 would be dropped at this level
            // Overwriting host and path is fine because the document they led to has already been
            // fetched; the series branch below reuses them in the same way.
            SplitUrl(Text(sub, "url"), &host, &path);
            auto list = FetchXml(host, path);
            ASSERT_TRUE(list->Root());
            ASSERT_STREQ(Child(list->Root(), 2)->Name(), "list");
            for (const auto* e = Child(list->Root(), 2)->FirstChildElement(); e; e = e->NextSiblingElement()) {
                if (Int(e, "last") == 0) {
                    ++films;
                    // The first ".mp4" must sit four characters before the end, so a url with a
                    // query after the extension fails. For an address of 40 characters, find has
                    // to return 36.
                    EXPECT_EQ(Text(e, "url").find(".mp4"), Text(e, "url").size() - 4);
                    continue;
                }
                // Films have left through the continue above, so what remains must be a series,
                // whose url leads to another list document and not to a video.
                ASSERT_EQ(Int(e, "last"), 1);
                ++series;
                EXPECT_FALSE(Text(e, "drama").empty());
                SplitUrl(Text(e, "url"), &host, &path);
                // The elements belong to the document, so eps and ep are valid just as long as
                // this variable lives.
                auto episodes = FetchXml(host, path);
                ASSERT_TRUE(episodes->Root());
                const auto* eps = Child(episodes->Root(), 2);
                ASSERT_STREQ(eps->Name(), "list");
                // Both bounds are inclusive; the series 3001, checked in the VideoGroups test, has
                // the full 30.
                EXPECT_GE(Children(eps), 10);
                EXPECT_LE(Children(eps), 30);
                for (const auto* ep = eps->FirstChildElement(); ep; ep = ep->NextSiblingElement()) {
                    EXPECT_EQ(Int(ep, "last"), 0);
                    EXPECT_TRUE(std::regex_match(Text(ep, "title"), episodeTitle)) << Text(ep, "title");
                }
            }
        }
    }
    // Comparing whole sets makes a missing title and an unexpected one fail alike, while the order
    // of the categories does not matter.
    EXPECT_EQ(titles, (std::set<std::string>{"电影", "电视剧", "动漫", "综艺"}));
    // Counted per list entry over all subcategories, so a series listed under two of them would
    // count twice.
    EXPECT_EQ(series, 20);
    EXPECT_GT(films, 0);
}

TEST(Search, GroupsCarryItemTitleCatNameAndItemsInThatOrder) {
    auto doc = FetchXml(Api(), "/Client/search/get/" + UrlEscape("星"));
    ASSERT_TRUE(doc->Root());
    // At least three children are needed because the list is read as the third one.
    ASSERT_GE(Children(doc->Root()), 3);
    EXPECT_GT(Int(doc->Root(), "total"), 0);
    const auto* list = Child(doc->Root(), 2);
    ASSERT_STREQ(list->Name(), "list");
    ASSERT_GT(Children(list), 0);
    std::set<std::string> categories;
    for (const auto* g = list->FirstChildElement(); g; g = g->NextSiblingElement()) {
        // A group without an item is not accepted: itemTitle and catName take the first two
        // places, and index 2 has to be a hit.
        ASSERT_GE(Children(g), 3);
        EXPECT_STREQ(Child(g, 0)->Name(), "itemTitle");
        EXPECT_STREQ(Child(g, 1)->Name(), "catName");
        EXPECT_STREQ(Child(g, 2)->Name(), "item");
        // The search starts at the catName element itself, so the reader must also match its
        // starting element.
        categories.insert(Text(Child(g, 1), "catName"));
        // Everything from the third child to the end of the group is taken as a hit; an element of
        // another kind placed after the items would fail the checks on title and vid.
        for (const auto* hit = Child(g, 2); hit; hit = hit->NextSiblingElement()) {
            EXPECT_NE(Text(hit, "title").find("星"), std::string::npos);
            EXPECT_GT(Int(hit, "vid"), 0);
        }
    }
    EXPECT_TRUE(categories.count("电视剧"));  // 星河邻居
    EXPECT_TRUE(categories.count("电影"));    // 星门, in a group without itemTitle
}

// The blank in the term goes out as "+", so this also sends a search made of escaped bytes, a
// blank and plain letters.
TEST(Search, NoHitsStillHasThreeChildrenAndAnEmptyList) {
    auto doc = FetchXml(Api(), "/Client/search/get/" + UrlEscape("没有这个节目 xyz"));
    ASSERT_TRUE(doc->Root());
    // An empty result keeps the list element. Leaving it out would take away the third child that
    // the positional lookup depends on.
    ASSERT_EQ(Children(doc->Root()), 3);
    EXPECT_EQ(Int(doc->Root(), "total"), 0);
    EXPECT_EQ(Children(Child(doc->Root(), 2)), 0);
}

TEST(SmallDocuments, HintGuardAdTypeScheduleTextLinksAndVersion) {
    auto hint = FetchXml(Api(), "/Client/searchRec");
    EXPECT_FALSE(Text(hint->Root()->FirstChildElement(), "recTitle").empty());

    auto guard = FetchXml(Api(), "/Client/guard");
    // The urls are gathered in a set, so the fragment may stand anywhere in the document.
    std::set<std::string> fragments;
    for (const auto* e = guard->Root()->FirstChildElement(); e; e = e->NextSiblingElement()) fragments.insert(Text(e, "url"));
    EXPECT_TRUE(fragments.count("/vod/sec/"));

    auto ad = FetchXml(Api(), "/Client/whichAdxml");
    ASSERT_STREQ(ad->Root()->FirstChildElement()->Name(), "list");
    char adType[kFieldBufferSize] = {};
    // The reader is called directly for its result, which Int discards. Int starts from 0, so the
    // comparison with 0 on the next line could not by itself tell a field that is 0 from one that
    // was not found.
    EXPECT_TRUE(FindElementText(ad->Root()->FirstChildElement()->FirstChildElement(), "AdType", adType));
    EXPECT_EQ(Int(ad->Root()->FirstChildElement()->FirstChildElement(), "AdType"), 0);

    auto schedule = FetchXml(Api(), "/Client/contracRec");
    const auto* list = schedule->Root()->FirstChildElement();
    ASSERT_STREQ(list->Name(), "list");
    EXPECT_EQ(Int(list->FirstChildElement(), "isPopup"), 1);
    EXPECT_GT(Int(list->FirstChildElement(), "popupTime"), 0);
    EXPECT_GT(Int(list->FirstChildElement(), "MiniPopupIntvlTime"), 0);

    // The fault switches set the schedule's fields; the defaults come back afterwards.
    ASSERT_EQ(Get(Api(), "/demo/faults?is_popup=0&popup_time=1&is_mini_popup=0&mini_popup_time=2&mini_interval=7")
                  ->status,
              200);
    // The schedule is fetched again because the first copy was read before the switches changed.
    // The three times are 1, 2 and 7, all different, so values written to each other's fields
    // would show.
    auto changed = FetchXml(Api(), "/Client/contracRec");
    const auto* item = changed->Root()->FirstChildElement()->FirstChildElement();
    EXPECT_EQ(Int(item, "isPopup"), 0);
    EXPECT_EQ(Int(item, "popupTime"), 1);
    EXPECT_EQ(Int(item, "isMiniPopup"), 0);
    EXPECT_EQ(Int(item, "MiniPopupTime"), 2);
    EXPECT_EQ(Int(item, "MiniPopupIntvlTime"), 7);
    // Without a query the faults page reports the current values and changes none. The line break
    // in the pattern keeps "= 7" from matching a value such as 70.
    EXPECT_NE(Get(Api(), "/demo/faults")->body.find("mini_interval = 7\n"), std::string::npos);
    // The service is shared by the whole test program, so values left behind would reach later
    // tests. The field checks above are EXPECTs, so a mismatch there still gets to this restore.
    ASSERT_EQ(Get(Api(), "/demo/faults?is_popup=1&popup_time=10&is_mini_popup=1&mini_popup_time=3&mini_interval=30")
                  ->status,
              200);

    auto links = FetchXml(Keys().adHost, "/afp/door/;ap=" + Keys().adPosition + ";ct=xml;pu=" + Keys().adPublisherUnit + ";/");
    ASSERT_TRUE(links->Root());
    int n = 0;
    // The links lie two levels below the root, inside its first child. n is counted in the loop
    // header, and the check after the loop makes sure that an empty list does not pass.
    for (const auto* e = links->Root()->FirstChildElement()->FirstChildElement(); e; e = e->NextSiblingElement(), ++n) {
        EXPECT_FALSE(Text(e, "txt").empty());
        EXPECT_EQ(Text(e, "url").rfind("http://" + Keys().portalHost, 0), 0u);
    }
    EXPECT_GT(n, 0);

    auto version = FetchXml(Api(), "/Client/refresh");
    EXPECT_EQ(Text(version->Root(), "version"), "1.1.4.0");
    EXPECT_EQ(Text(version->Root(), "url").rfind("http://", 0), 0u);
    // Compared as text, because a missing field would leave "" and fail here, while a number read
    // with Int starts from 0.
    EXPECT_EQ(Text(version->Root(), "force"), "0");
}

// One row of the Kinds table below: the id to ask for and what the item must then say.
struct InfoCase {
    int id;
    const char* title;
    const char* vodPathStart;  // the category part before the first "|"
    const char* thirdPart;     // decides cartoon series against other cartoons
};

class VideoInfo : public ::testing::TestWithParam<InfoCase> {};

// Checks the item of one video, then follows its category back to the list that must contain it,
// so the two documents have to agree on id and address.
TEST_P(VideoInfo, ItemFieldsAndTheListThatHoldsTheVideo) {
    const InfoCase& c = GetParam();
    auto doc = FetchXml(Api(), "/Client/videoInfo/get/" + std::to_string(c.id));
    ASSERT_TRUE(doc->Root());
    const auto* item = doc->Root()->FirstChildElement();
    ASSERT_STREQ(item->Name(), "item");
    EXPECT_EQ(Int(item, "id"), c.id);
    EXPECT_EQ(Text(item, "title"), c.title);
    EXPECT_FALSE(Text(item, "playUrl").empty());
    EXPECT_FALSE(Text(item, "audioRate").empty());
    EXPECT_FALSE(Text(item, "videoRate").empty());
    std::string path = Text(item, "vodPath");
    // The first part ends at the first "|" and the last part begins after the last one. In a path
    // without any "|" both expressions give the whole string, and one of the checks fails because
    // the two expected values differ in every row.
    EXPECT_EQ(path.substr(0, path.find('|')), c.vodPathStart);
    EXPECT_EQ(path.substr(path.rfind('|') + 1), c.thirdPart);
    // Live channels stop here: the lookup below applies to videos. The std::string is needed
    // because == on two char pointers would compare addresses, not text.
    if (std::string(c.vodPathStart) == "直播") return;
    // The page bridge looks the video up in videoList/get/<category>.
    auto list = FetchXml(Api(), "/Client/videoList/get/" + std::to_string(Int(item, "category")));
    ASSERT_TRUE(list->Root());
    // A single entry must match in both id and url; an id from one entry and a url from another do
    // not count.
    bool found = false;
    for (const auto* e = Child(list->Root(), 2)->FirstChildElement(); e; e = e->NextSiblingElement())
        found = found || (Text(e, "id") == std::to_string(c.id) && Text(e, "url") == Text(item, "playUrl"));
    EXPECT_TRUE(found);
}

// The rows 301003 and 4010 share the first part 动漫 and differ in the third, which is what
// separates a cartoon series from a cartoon film. The last row is a channel and takes the early
// return.
INSTANTIATE_TEST_SUITE_P(Kinds, VideoInfo,
                         ::testing::Values(InfoCase{300112, "山海长歌 第12集", "电视剧", "连续剧"},
                                           InfoCase{4007, "星门", "电影", "影院"},
                                           InfoCase{301003, "小狐狸阿九 第3集", "动漫", "动漫电视"},
                                           InfoCase{4010, "纸飞机的旅行", "动漫", "动漫电影"},
                                           InfoCase{301612, "星光周末_20261219", "综艺", "栏目"},
                                           InfoCase{2001, "晨光新闻台", "直播", "频道"}));

// A plain TEST can share this suite name because gtest registers the parameterised cases under the
// prefix, as Kinds/VideoInfo.
TEST(VideoInfo, UnknownIdAnswers404WithADocumentWithoutItem) {
    auto res = Get(Api(), "/Client/videoInfo/get/999999");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 404);
    // The 404 still has to carry an XML body, and the client's transfer has to deliver it: if
    // FetchFile gave back no file, the root check would fail.
    auto doc = FetchXml(Api(), "/Client/videoInfo/get/999999");
    ASSERT_TRUE(doc->Root());
    EXPECT_STRNE(doc->Root()->FirstChildElement()->Name(), "item");
}

TEST(VideoGroups, SeriesInOrderOneNewestFirstAndColumnsWithEditionTitles) {
    auto first = FetchXml(Api(), "/Client/videoGroupList/type/tele/get/3001");
    const auto* list = Child(first->Root(), 2);
    ASSERT_STREQ(list->Name(), "list");
    EXPECT_EQ(Text(list->FirstChildElement(), "title"), "山海长歌 第1集");
    EXPECT_EQ(Children(list), 30);

    // Series 3002 is served in descending order, so its first entry is episode 24 and its last
    // episode 1, while 3001 above starts with episode 1.
    auto newest = FetchXml(Api(), "/Client/videoGroupList/type/tele/get/3002");
    list = Child(newest->Root(), 2);
    EXPECT_EQ(Text(list->FirstChildElement(), "title"), "青云志异 第24集");
    EXPECT_EQ(Text(list->LastChildElement(), "title"), "青云志异 第1集");

    auto column = FetchXml(Api(), "/Client/videoGroupList/type/colu/get/3016");
    list = Child(column->Root(), 2);
    ASSERT_GT(Children(list), 0);
    EXPECT_EQ(Text(list->FirstChildElement(), "title").rfind("星光周末_", 0), 0u);

    // A series is not a column and the other way round.
    EXPECT_EQ(Get(Api(), "/Client/videoGroupList/type/colu/get/3001")->status, 404);
    // Both ids exist, as the requests above show, so the 404 comes from the type that does not fit
    // the id.
    EXPECT_EQ(Get(Api(), "/Client/videoGroupList/type/tele/get/3016")->status, 404);
}

TEST(Recommendations, LiveRecEndRecRelatedAndPush) {
    auto live = FetchXml(Api(), "/Client/getLiveRec");
    const auto* entries = Child(live->Root(), 2);
    ASSERT_TRUE(entries);
    EXPECT_LE(Children(entries), 8);
    EXPECT_GT(Children(entries), 0);
    for (const auto* e = entries->FirstChildElement(); e; e = e->NextSiblingElement()) {
        EXPECT_FALSE(Text(e, "id").empty());
        EXPECT_FALSE(Text(e, "title").empty());
        EXPECT_FALSE(Text(e, "pic").empty());
        // One of the two addresses is enough for an entry to be playable.
        EXPECT_TRUE(!Text(e, "url").empty() || !Text(e, "p2p").empty());
    }

    // Both documents put their items directly under the root, with no list element around them,
    // unlike getLiveRec above.
    for (const char* path : {"/Client/endRec", "/Client/relatedVod/id/300101"}) {
        auto doc = FetchXml(Api(), path);
        ASSERT_GT(Children(doc->Root()), 0) << path;
        for (const auto* e = doc->Root()->FirstChildElement(); e; e = e->NextSiblingElement()) {
            EXPECT_STREQ(e->Name(), "item");
            EXPECT_FALSE(Text(e, "title").empty());
            EXPECT_FALSE(Text(e, "url").empty());
            EXPECT_FALSE(Text(e, "pic").empty());
            EXPECT_GT(Int(e, "hot"), 0);
        }
    }
    // Related videos of an episode start with the next episodes of its series.
    auto related = FetchXml(Api(), "/Client/relatedVod/id/300101");
    // 300101 is episode 1 of series 3001, so the first related video must be episode 2.
    EXPECT_EQ(Text(related->Root()->FirstChildElement(), "title"), "山海长歌 第2集");

    auto push = FetchXml(Api(), "/Client/todayRec");
    EXPECT_EQ(Children(push->Root()), 5);
    const auto* top = push->Root()->FirstChildElement();
    EXPECT_NE(Text(top, "desc").find('/'), std::string::npos);
    std::set<std::string> picNames;
    for (const auto* e = top; e; e = e->NextSiblingElement()) {
        EXPECT_FALSE(Text(e, "url").empty());
        EXPECT_FALSE(Text(e, "title").empty());
        EXPECT_FALSE(Text(e, "catName").empty());
        // The push window gives a flag one glyph's width before the desc starts.
        const std::string flag = Text(e, "flag");
        // Counts UTF-8 characters by skipping continuation bytes, those of the form 10xxxxxx. For
        // 星 (E6 98 9F) only E6 counts, which gives 1; size() would give 3. An empty flag gives 0
        // and passes.
        const auto glyphs = std::count_if(flag.begin(), flag.end(),
                                          [](char c) { return (c & 0xC0) != 0x80; });
        EXPECT_LE(glyphs, 1) << flag;
        std::string pic = Text(e, "pic");
        picNames.insert(pic.substr(pic.rfind('/') + 1));  // the push window stores pictures by this name
    }
    // Two pictures with the same file name would merge in the set and leave fewer than five, even
    // if their folders differed.
    EXPECT_EQ(picNames.size(), 5u);
}

TEST(Pictures, EveryPictureAddressAnswersAPng) {
    auto doc = FetchXml(Api(), "/Client/getLiveRec");
    std::string pic = Text(Child(doc->Root(), 2)->FirstChildElement(), "pic");
    std::string host, path;
    SplitUrl(pic, &host, &path);
    auto res = Get(host, path);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    // A PNG file begins with the byte 0x89, followed by the letters "PNG", hence the offset of 1.
    EXPECT_EQ(res->body.substr(1, 3), "PNG");
}

TEST(Pictures, EachCatalogueItemHasItsOwnPictureAndEpisodesShowTheirSeries) {
    const std::string media = Service().MediaHost();
    // Gives the picture's bytes, or an empty string when no answer came or the status is not 200.
    auto body = [&](const std::string& path) {
        auto res = Get(media, path);
        return res && res->status == 200 ? res->body : std::string();
    };
    // 2001 and 2013 would share a patterned picture; titled ones differ.
    EXPECT_NE(body("/pic/c2001.png"), body("/pic/c2013.png"));
    // 300107 is episode 7 of series 3001, so its picture must be byte for byte that of the series.
    EXPECT_EQ(body("/pic/v300107.png"), body("/pic/v3001.png"));
    EXPECT_NE(body("/pic/v3001.png"), body("/pic/v3002.png"));
    EXPECT_EQ(Get(media, "/pic/x1.png")->status, 404);
}

}  // namespace
}  // namespace zavo::demo::test

namespace zavo::demo::test {
namespace {

TEST(LiveProgrammes, SlotsFollowTheProgrammeLength) {
    // A catalogue of its own: changing the programme length here does not touch the running
    // service.
    DemoCatalogue catalogue;
    const LiveChannel& ch = catalogue.LiveCategories().front().channels.front();
    // t is 1700000095. With 30-minute slots t % 1800 is 895, so the next slot starts at
    // 1700001000; with 1-minute slots t % 60 is 55 and it starts at 1700000100.
    const int64_t t = 1700000000 + 95;
    std::string start;
    EXPECT_EQ(catalogue.ProgrammeMinutes(), 30);
    EXPECT_EQ(catalogue.NextSlotStart(t), t - t % 1800 + 1800);
    catalogue.SetProgrammeMinutes(1);
    EXPECT_EQ(catalogue.NextSlotStart(t), t - t % 60 + 60);
    std::string now = catalogue.ProgrammeAt(ch, t, &start);
    // The start of a slot already belongs to that slot, so asking at exactly this second gives the
    // following programme.
    std::string next = catalogue.ProgrammeAt(ch, catalogue.NextSlotStart(t), &start);
    EXPECT_NE(now, next);  // consecutive slots carry different programmes
    catalogue.SetProgrammeMinutes(0);
    EXPECT_EQ(catalogue.ProgrammeMinutes(), 1);  // clamped
}

TEST(LiveProgrammes, TheFaultSwitchSetsAndRefusesLengths) {
    auto res = Get(Api(), "/demo/faults?programme_minutes=1");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_NE(res->body.find("programme_minutes = 1\n"), std::string::npos);
    // The switch refuses 0 with a 400 and keeps the 1 set before, whereas SetProgrammeMinutes in
    // the test above turns a 0 into 1.
    res = Get(Api(), "/demo/faults?programme_minutes=0");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400);
    EXPECT_NE(res->body.find("programme_minutes = 1\n"), std::string::npos);
    // 30 is the length a new catalogue starts with; setting it again leaves the shared service as
    // other tests expect it.
    res = Get(Api(), "/demo/faults?programme_minutes=30");
    ASSERT_TRUE(res);
    EXPECT_NE(res->body.find("programme_minutes = 30\n"), std::string::npos);
}

}  // namespace
}  // namespace zavo::demo::test
