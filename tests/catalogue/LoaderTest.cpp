// The catalogue loader against a loopback service: full builds, the cache
// under the minute stamp, fallbacks, first openings, renewals with late
// answers, destruction during a stall, and searches.
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "CatalogueLoader.h"
#include "Folders.h"
#include "Http.h"
#include "HttpTransfer.h"
#include "PostedMessageQueue.h"
#include "RawHttpServer.h"
#include "RecordText.h"
#include "ScratchFolder.h"
#include "SearchBoxMessages.h"

namespace {

using namespace std::chrono_literals;
using zavo::test::RawHttpServer;
using zavo::test::RawReply;
using zavo::test::RawRequest;

// The comma expression runs the redirection while the file's globals are initialised, before a
// test starts. EmptyCacheFolder deletes files, so the cache path must already point into the
// scratch folders when the first SetUp runs.
const bool kScratch = (zavo::test::UseScratchXdgFolders(), true);

// No real windows exist here. The handles are plain numbers that let the tests tell which receiver
// a message in the queue was addressed to.
constexpr zavo::WindowHandle kPanel = 7;
constexpr zavo::WindowHandle kSearchBox = 8;

// F("id", "11") gives <id>11</id>. The text is not escaped, so it must not contain markup
// characters unless a test wants them read as markup.
std::string F(const char* name, const std::string& text) {
    return std::string("<") + name + ">" + text + "</" + name + ">";
}

// 2026-12-21 10:00 local time plus minutes.
std::time_t LocalTime(int minutes) {
    // tm counts years from 1900 and months from 0, so 126 and 11 mean December 2026. With tm_isdst
    // at -1, mktime works out daylight saving itself and the wall clock hour stays 10 in any time
    // zone.
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = 11;
    t.tm_mday = 21;
    t.tm_hour = 10;
    t.tm_min = minutes;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

void EmptyCacheFolder() {
    // File names are appended directly, so this relies on the folder path ending in a slash. A
    // missing folder simply leaves nothing to do, and names that start with a dot are passed over,
    // which covers the entries "." and "..".
    std::string folder = GetCacheFolder();
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.')
                unlink((folder + e->d_name).c_str());
        closedir(d);
    }
}

// Tests use this list to check that something was not written. It skips the same dot names as
// EmptyCacheFolder and is empty when the folder does not exist.
std::vector<std::string> CacheFiles() {
    std::vector<std::string> names;
    if (DIR* d = opendir(GetCacheFolder())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.')
                names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

// A small service: two live categories of three channels (and one whose id
// may not enter a file name), three on-demand categories of which two count,
// sub-categories, series and a search.
class Service {
public:
    // The server picks its own address, so host_ is read back from it. The answers need it because
    // the catalogue documents carry full URLs that lead back to this same service.
    Service() : server_([this](const RawRequest& r) { return Answer(r); }) {
        host_ = server_.Host();
    }
    // A test may end while a request is still held. Releasing here lets its handler go at once
    // instead of sitting out the wait limit.
    ~Service() { Release(); }

    const std::string& Host() const { return host_; }
    RawHttpServer& Server() { return server_; }

    // Requests whose path starts with prefix wait until Release().
    void Hold(const std::string& prefix) {
        // One prefix is held at a time, and a second call replaces the first. It has to be set
        // before the request is sent, because the check is made once, when the answer is prepared.
        std::lock_guard<std::mutex> hold(lock_);
        held_ = prefix;
        released_ = false;
    }
    void Release() {
        {
            std::lock_guard<std::mutex> hold(lock_);
            // The flag changes under the lock so that a handler about to wait cannot miss it.
            // held_ keeps its value, but later matching requests pass at once because the flag is
            // already true.
            released_ = true;
        }
        cv_.notify_all();
    }
    // Requests for exactly this target.
    int Count(const std::string& target) const {
        // The whole target must be equal, so counting "/vl/21" leaves out "/vl/210" and
        // "/vl/2102".
        int n = 0;
        for (const RawRequest& r : server_.Requests())
            if (r.target == target)
                ++n;
        return n;
    }
    // Both this text and the hook below are read while a request is answered, so a test sets them
    // before it starts the loader or the search.
    std::string searchBody;  // the answer to /Client/search/get/
    // When set and it returns true, its reply is sent instead.
    std::function<bool(const RawRequest&, RawReply&)> override;

private:
    RawReply Answer(const RawRequest& r) {
        {
            // The wait gives up the lock, so other requests are still answered while this one is
            // held. The 20 s limit keeps a forgotten Release() from hanging the run, and the inner
            // block drops the lock before the reply is built.
            std::unique_lock<std::mutex> hold(lock_);
            if (!held_.empty() && r.target.rfind(held_, 0) == 0)
                cv_.wait_for(hold, 20s, [this] { return released_; });
        }
        RawReply reply;
        // A hook that returns false leaves the request to the normal answers below. One that
        // returns true bypasses them entirely, including the content type set on the next line.
        if (override && override(r, reply))
            return reply;
        reply.contentType = "text/xml";
        const std::string& t = r.target;
        std::string base = "http://" + host_;
        if (t == "/Client/live") {
            // The URL of the odd id "../x" ends in plain "x". If the loader ever followed that
            // category, the request would show up as "/ll/x" and could be counted.
            reply.body = "<root>";
            for (const char* id : {"11", "12", "../x"})
                reply.body += "<category>" + F("id", id) + F("title", std::string("cat") + id) +
                              F("url", base + "/ll/" + (std::strcmp(id, "../x") == 0 ? "x" : id)) +
                              "</category>";
            reply.body += "</root>";
        } else if (t.rfind("/ll/", 0) == 0) {
            // The id is whatever follows "/ll/": a request for "/ll/12" yields channels 121 to
            // 123, titled "ch12-1" to "ch12-3". The titles let a test recognise which list a node
            // came from.
            std::string id = t.substr(4);
            reply.body = "<root><total>3</total><size>20</size><list>";
            for (int n = 1; n <= 3; ++n)
                reply.body += "<item>" + F("id", id + std::to_string(n)) +
                              F("title", "ch" + id + "-" + std::to_string(n)) +
                              F("url", base + "/live/" + id + ".ts") + F("switch", "0") +
                              F("last", "0") + "</item>";
            reply.body += "</list></root>";
        } else if (t == "/client/category") {
            reply.body = "<root>";
            // At this level "last" 1 marks the categories that are shown, so 21, 23 and ".." count
            // while 22 falls away.
            for (const char* id : {"21", "22", "23", ".."})
                reply.body += "<category>" + F("id", id) + F("title", std::string("vod") + id) +
                              F("url", base + "/vl/" + id) +
                              F("last", std::strcmp(id, "22") == 0 ? "0" : "1") + "</category>";
            reply.body += "</root>";
        } else if (t == "/vl/21" || t == "/vl/23") {
            std::string id = t.substr(4);
            reply.body = "<root>";
            // One level down the flag works the other way round: entry 1 carries "last" 1 and is
            // dropped. Category 21 thus keeps sub-categories 210 and 212.
            for (const char* sub : {"0", "1", "2"})
                reply.body += "<c>" + F("id", id + sub) + F("title", "sub" + id + sub) +
                              F("url", base + "/vl/" + id + sub) +
                              F("last", std::strcmp(sub, "1") == 0 ? "1" : "0") + "</c>";
            reply.body += "</root>";
        } else if (t.rfind("/vl/", 0) == 0) {
            // Any deeper list holds one film and one series. The series has an address of its own:
            // list 210 names "/vl/2102", which is answered by this same branch when the series is
            // opened.
            std::string id = t.substr(4);
            reply.body = "<root><total>2</total><size>20</size><list>" + std::string("<v>") +
                         F("id", id + "1") + F("title", "film" + id) + F("url", base + "/m.mp4") +
                         F("last", "0") + "</v><v>" + F("id", id + "2") +
                         F("title", "series" + id) + F("drama", "d") +
                         F("url", base + "/vl/" + id + "2") + F("last", "1") + "</v></list></root>";
        } else if (t.rfind("/Client/search/get/", 0) == 0) {
            reply.body = searchBody;
        } else if (t == "/Client/searchRec") {
            reply.body = "<root><item>" + F("recTitle", "hot hint") + "</item></root>";
        } else {
            // Anything else gets an HTML page with status 404, so an unexpected address fails
            // visibly instead of passing for an empty catalogue.
            reply.status = 404;
            reply.body = "<html>missing</html>";
        }
        return reply;
    }

    RawHttpServer server_;
    std::string host_;
    mutable std::mutex lock_;
    std::condition_variable cv_;
    std::string held_;
    bool released_ = true;
};

class Loader : public ::testing::Test {
protected:
    // The tests use fixed clock times, so files left by an earlier test could carry a matching
    // stamp and replace requests that this test counts.
    void SetUp() override { EmptyCacheFolder(); }

    // The loader keeps a pointer to queue_ and lambdas that refer to this fixture, so it must not
    // outlive the test. Local loaders in the test body meet this.
    CatalogueLoaderOptions Options(int minute, const std::string& host) {
        CatalogueLoaderOptions o;
        o.apiHost = host;
        o.notifier = &queue_;
        o.panel = kPanel;
        o.searchBox = kSearchBox;
        // The minute is copied, but extraSeconds_ is read anew at each call. A test can therefore
        // move the wall clock under a living loader.
        o.clock = [this, minute] { return LocalTime(minute) + extraSeconds_; };
        // This clock stands at zero until a test sets steady_. It is separate from the wall clock
        // above, so either one can be moved without the other.
        o.monotonic = [this] { return std::chrono::steady_clock::time_point(steady_); };
        return o;
    }

    // Applies results as the panel would until the loader is idle.
    void Drive(CatalogueLoader& loader) {
        // The loop pumps the queue until the loader is idle. A result message for the panel leads
        // to ApplyResults, which changes the trees on this thread; all other messages are kept for
        // the test to inspect. The short wait makes the loop look at Idle() again even when
        // nothing is posted, and the deadline turns a hang into a failure.
        auto deadline = std::chrono::steady_clock::now() + 30s;
        while (!loader.Idle() && std::chrono::steady_clock::now() < deadline) {
            if (auto m = queue_.Wait(20ms)) {
                if (m->message == UM_CATALOGUE_RESULTS && m->window == kPanel)
                    dropped_ += loader.ApplyResults().dropped;
                else
                    messages_.push_back(*m);
            }
        }
        // A fatal assertion in a helper leaves only the helper, so the test body goes on after a
        // failure here and may report further errors.
        ASSERT_TRUE(loader.Idle()) << "loader still busy";
        // Messages may still be queued when the loader turns idle, for example the end of a
        // search, so the queue is emptied without waiting. Leftover result messages are skipped
        // because an idle loader has nothing more to apply.
        while (auto m = queue_.Wait(0ms))
            if (m->message != UM_CATALOGUE_RESULTS)
                messages_.push_back(*m);
    }

    // The node must exist: the result of Find is used without a check, so tests look at the number
    // of children first.
    static std::string TextOf(const CatalogueModel& m, NodeId id) { return m.Find(id)->Text(); }

    PostedMessageQueue queue_;
    std::vector<PostedMessage> messages_;
    std::time_t extraSeconds_ = 0;
    std::chrono::steady_clock::duration steady_{};  // the refresh guard's clock
    int dropped_ = 0;  // stale results ApplyResults threw away
};

TEST_F(Loader, FullBuildShowsLiveRootCategoriesAndChannels) {
    Service service;
    CatalogueLoader loader(Options(0, service.Host()));
    loader.Start();
    Drive(loader);

    const CatalogueModel& tree = loader.LiveTree();
    const std::vector<NodeId>& top = tree.Children(kNoNode);
    // The live root comes first, followed by on-demand categories 21, 23 and "..". Category 22 has
    // "last" 0 and is missing. Other tests rely on these positions.
    ASSERT_EQ(top.size(), 4u) << "live root and the three on-demand categories with last 1";
    const CatalogueNode* root = tree.Find(top[0]);
    ASSERT_EQ(root->kind, NodeKind::LiveRoot);
    EXPECT_STREQ(root->Id(), "0");
    EXPECT_EQ(root->Text(), zavo::Utf8ToGbk(kLiveRootTitle));
    EXPECT_EQ(std::string(root->Url()), "http://" + service.Host() + "/Client/live");
    const std::vector<NodeId>& cats = tree.Children(top[0]);
    ASSERT_EQ(cats.size(), 3u);
    // Only the first two categories are looked at here. The third has the id "../x", which may not
    // enter a file name, and is checked separately below.
    for (int i = 0; i < 2; ++i) {
        const std::vector<NodeId>& channels = tree.Children(cats[i]);
        ASSERT_EQ(channels.size(), 3u) << "placeholder removed, three channels";
        EXPECT_EQ(tree.Find(channels[0])->kind, NodeKind::LiveChannel);
        EXPECT_EQ(tree.Find(cats[i])->As<ListCategoryInfo>()->total, 3);
    }
    EXPECT_EQ(TextOf(tree, tree.Children(cats[1])[2]), "ch12-3");
    EXPECT_TRUE(tree.Children(cats[2]).empty()) << "the unsafe id loads nothing";
    EXPECT_EQ(service.Count("/ll/x"), 0);

    // On-demand categories wait with a placeholder; the prefetch warmed their lists.
    EXPECT_EQ(TextOf(tree, top[1]), "vod21");
    EXPECT_TRUE(tree.Find(top[1])->unopened);
    // The placeholder is the single child of a category that has not been opened, even though its
    // list has already been fetched. The prefetch fills the cache and leaves the tree alone.
    ASSERT_EQ(tree.Children(top[1]).size(), 1u);
    EXPECT_EQ(tree.Find(tree.Children(top[1])[0])->kind, NodeKind::Placeholder);
    EXPECT_EQ(service.Count("/vl/21"), 1);
    EXPECT_EQ(service.Count("/vl/23"), 1);
    EXPECT_EQ(service.Count("/vl/.."), 0);
    // Start also loads the hint, so no separate call is needed here.
    EXPECT_EQ(loader.HotSearchHint(), "hot hint");
}

TEST_F(Loader, SameMinuteFetchesNothingNextMinuteFetchesAll) {
    Service service;
    {
        CatalogueLoader loader(Options(5, service.Host()));
        loader.Start();
        Drive(loader);
    }
    std::size_t first = service.Server().RequestCount();
    // The sum of 7 also proves what was not asked for: neither the two unsafe ids nor category 22
    // cost a request.
    EXPECT_EQ(first, 1u + 2u + 1u + 2u + 1u) << "live, two lists, category, two prefetches, hint";
    {
        CatalogueLoader again(Options(5, service.Host()));
        again.Start();
        Drive(again);
        // The tree has to be complete when it is built from files alone, so the live root again
        // holds its three categories.
        EXPECT_EQ(again.LiveTree().Children(again.LiveTree().Children(kNoNode)[0]).size(), 3u);
    }
    EXPECT_EQ(service.Server().RequestCount(), first) << "the same minute reads the cache";
    {
        CatalogueLoader later(Options(6, service.Host()));
        later.Start();
        Drive(later);
    }
    // Every catalogue document again; the hint keeps its hour-stamped copy.
    EXPECT_EQ(service.Server().RequestCount(), 2 * first - 1);
}

TEST_F(Loader, HourStampedCopyStandsInWhenTheServiceIsDown) {
    // A port nobody listens on: every fetch fails.
    std::string down;
    {
        // The service is destroyed at the end of the block, but its address is kept. This gives a
        // port that was valid a moment ago and now refuses connections.
        Service gone;
        down = gone.Host();
    }
    std::string cache = GetCacheFolder();
    std::string doc = "<root><category>" + F("id", "11") + F("title", "old") +
                      F("url", "http://" + down + "/ll/11") + "</category></root>";
    // Only a minute-stamped copy: nothing is shown.
    ASSERT_TRUE(zavo::test::WriteFile(cache + "202612210959_LineCategory", doc));
    {
        CatalogueLoader loader(Options(10, down));
        loader.Start();
        Drive(loader);
        EXPECT_TRUE(loader.LiveTree().Children(kNoNode).empty());
    }
    // This name stops at the hour, 09, while the clock says 10:11. A copy from the previous hour
    // is therefore still good enough when the fetch fails.
    ASSERT_TRUE(zavo::test::WriteFile(cache + "2026122109_LineCategory", doc));
    CatalogueLoader loader(Options(11, down));
    loader.Start();
    Drive(loader);
    const CatalogueModel& tree = loader.LiveTree();
    ASSERT_EQ(tree.Children(kNoNode).size(), 1u);
    const std::vector<NodeId>& cats = tree.Children(tree.Children(kNoNode)[0]);
    ASSERT_EQ(cats.size(), 1u);
    EXPECT_EQ(TextOf(tree, cats[0]), "old");
    // The category's own list points at the dead address too. Its failure removes the placeholder,
    // so the category does not look as if it were still loading.
    EXPECT_TRUE(tree.Children(cats[0]).empty()) << "a failed list keeps no placeholder";
}

TEST_F(Loader, OpeningLoadsOnceAndCategoriesPrefetchTheirChildren) {
    Service service;
    CatalogueLoader loader(Options(20, service.Host()));
    loader.Start();
    Drive(loader);
    const CatalogueModel& tree = loader.LiveTree();
    // Index 0 is the live root, so index 1 is "vod21", the first on-demand category.
    NodeId vod = tree.Children(kNoNode)[1];
    std::uint64_t revision = tree.Revision();
    ASSERT_TRUE(loader.OpenNode(vod));
    EXPECT_GT(tree.Revision(), revision) << "the expand mark went: views redraw";
    EXPECT_FALSE(tree.Find(vod)->unopened);
    // The first call already cleared the unopened mark, so the second is refused even though the
    // list has not been applied yet. This keeps a double click from loading twice.
    EXPECT_FALSE(loader.OpenNode(vod));
    Drive(loader);
    EXPECT_EQ(service.Count("/vl/21"), 1) << "the prefetched copy is read";
    const std::vector<NodeId>& subs = tree.Children(vod);
    ASSERT_EQ(subs.size(), 2u) << "the entry with last 1 is dropped";
    EXPECT_EQ(TextOf(tree, subs[0]), "sub210");
    EXPECT_EQ(tree.Find(subs[1])->kind, NodeKind::VodSubcategory);
    // Opening a category fetches the lists of its sub-categories in advance, one level ahead of
    // the viewer.
    EXPECT_EQ(service.Count("/vl/210"), 1) << "children prefetched";
    EXPECT_EQ(service.Count("/vl/212"), 1);

    ASSERT_TRUE(loader.OpenNode(subs[0]));
    Drive(loader);
    const std::vector<NodeId>& items = tree.Children(subs[0]);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(tree.Find(items[0])->kind, NodeKind::Video);
    const CatalogueNode* series = tree.Find(items[1]);
    ASSERT_EQ(series->kind, NodeKind::Series);
    EXPECT_TRUE(series->unopened);
    EXPECT_EQ(tree.Find(subs[0])->As<ListCategoryInfo>()->total, 2);
    // Opening the sub-category read the prefetched copy, so the count is unchanged from before.
    EXPECT_EQ(service.Count("/vl/210"), 1);

    ASSERT_TRUE(loader.OpenNode(items[1]));
    Drive(loader);
    EXPECT_EQ(tree.Children(items[1]).size(), 2u);
    // A series is fetched when it is opened and not in advance, so this is the first request for
    // its list. The late answer test depends on that.
    EXPECT_EQ(service.Count("/vl/2102"), 1);
    EXPECT_FALSE(loader.OpenNode(items[1]));
    // An id that is not in the tree is refused in the same way as a node already opened.
    EXPECT_FALSE(loader.OpenNode(987654));

    // The unsafe id opens without a request and keeps its placeholder.
    NodeId unsafe = tree.Children(kNoNode)[3];
    ASSERT_STREQ(tree.Find(unsafe)->Id(), "..");
    // The call returns true because the node was unopened. The id ".." is refused only when its
    // list would be loaded, so no request follows.
    EXPECT_TRUE(loader.OpenNode(unsafe));
    Drive(loader);
    EXPECT_EQ(tree.Children(unsafe).size(), 1u);
    EXPECT_EQ(service.Count("/vl/.."), 0);
}

TEST_F(Loader, ALateAnswerAfterARenewalNeverShows) {
    Service service;
    CatalogueLoader loader(Options(30, service.Host()));
    loader.Start();
    Drive(loader);
    NodeId vod = loader.LiveTree().Children(kNoNode)[1];
    ASSERT_TRUE(loader.OpenNode(vod));
    Drive(loader);
    NodeId sub = loader.LiveTree().Children(vod)[0];
    // The sub-category's list was prefetched under this stamp; a series list was not.
    NodeId series = kNoNode;
    ASSERT_TRUE(loader.OpenNode(sub));
    Drive(loader);
    series = loader.LiveTree().Children(sub)[1];
    // The hold is set before the series is opened, and the next lines wait until the request has
    // really reached the service. Renewing earlier could cancel the load before it was sent, and
    // no late answer would exist to be tested.
    service.Hold("/vl/2102");
    std::size_t sent = service.Server().RequestCount();
    ASSERT_TRUE(loader.OpenNode(series));
    ASSERT_TRUE(service.Server().WaitForRequests(sent + 1, 5s)) << "the series list is on its way";
    dropped_ = 0;
    std::uint64_t before = loader.Generation();
    extraSeconds_ = 60;  // the next minute
    loader.RenewCatalogue();
    // Renewing raises the generation at once. A result that belongs to an older generation is
    // counted as dropped by ApplyResults instead of being applied.
    EXPECT_EQ(loader.Generation(), before + 1);
    // The old tree is gone before any new answer arrives, so the old id already leads nowhere.
    EXPECT_EQ(loader.LiveTree().Find(series), nullptr);
    service.Release();
    Drive(loader);
    EXPECT_EQ(dropped_, 1) << "the old series list arrived and was thrown away";
    // This also shows that the rebuilt tree does not hand the old id to a new node, which would
    // let a stale reference point at the wrong entry.
    EXPECT_EQ(loader.LiveTree().Find(series), nullptr);
    // The new tree is whole and none of its nodes holds the old series' episodes.
    ASSERT_EQ(loader.LiveTree().Children(kNoNode).size(), 4u);
    for (NodeId top : loader.LiveTree().Children(kNoNode))
        EXPECT_FALSE(loader.LiveTree().Find(top)->Text() == "series2102");
}

TEST_F(Loader, RefreshGuardAndRememberedChannel) {
    Service service;
    CatalogueLoader loader(Options(40, service.Host()));
    loader.Start();
    Drive(loader);
    // The loader was started with this clock at zero, so the guard runs from there: at 15 s a
    // refresh is still refused and at 16 s it is allowed.
    steady_ = 15s;
    EXPECT_FALSE(loader.RefreshAllowed());
    steady_ = 16s;
    EXPECT_TRUE(loader.RefreshAllowed());
    const CatalogueModel& tree = loader.LiveTree();
    // The path is the live root, its second category 12, and that category's second channel, so
    // the remembered one is "ch12-2".
    NodeId cat = tree.Children(tree.Children(kNoNode)[0])[1];
    NodeId channel = tree.Children(cat)[1];
    loader.RememberChannel(channel);
    EXPECT_EQ(loader.RememberedChannel(), channel);
    // The hourly renewal leaves the guard alone; the refresh command sets it.
    loader.RenewCatalogue();
    // The renewal removed the node, so its id is withdrawn until the new tree has a matching
    // channel.
    EXPECT_EQ(loader.RememberedChannel(), kNoNode);
    EXPECT_TRUE(loader.RefreshAllowed());
    std::uint64_t generation = loader.Generation();
    steady_ = 10s;
    // A refused refresh must leave everything as it was, so the generation is compared as well as
    // the return value.
    EXPECT_FALSE(loader.Refresh());
    EXPECT_EQ(loader.Generation(), generation);
    steady_ = 20s;
    extraSeconds_ = 20;
    // The accepted refresh moves the guard to 20 s. From there 35 s is one second too early and 36
    // s is the first moment allowed again.
    EXPECT_TRUE(loader.Refresh());
    EXPECT_EQ(loader.Generation(), generation + 1);
    // The wall clock set back an hour or on a day changes nothing: the guard keeps its own.
    for (std::time_t wall : {std::time_t(-3600), std::time_t(86400)}) {
        extraSeconds_ = wall;
        steady_ = 35s;
        EXPECT_FALSE(loader.RefreshAllowed()) << "twice within 16 s renews once";
    }
    // The wall clock returns to the time of the refresh before the rebuild is driven to its end,
    // so the shifted times above touch nothing but the guard.
    extraSeconds_ = 20;
    steady_ = 36s;
    EXPECT_TRUE(loader.RefreshAllowed());
    Drive(loader);
    NodeId again = loader.RememberedChannel();
    ASSERT_NE(again, kNoNode);
    // The channel is found again in the rebuilt tree under a new id. A caller that kept the old id
    // would miss it, so it has to ask for the remembered channel afresh.
    EXPECT_NE(again, channel);
    EXPECT_EQ(tree.Find(again)->Text(), "ch12-2");
}

TEST_F(Loader, DestructionDuringAStallReturnsAtOnce) {
    zavo::test::RawReply stall;
    stall.behaviour = zavo::test::Behaviour::StallAfterHeaders;
    stall.body = std::string(1000, 'x');
    RawHttpServer server(zavo::test::Always(stall));
    // The loader is held by pointer so that its destruction can be timed between two readings of
    // the clock.
    auto loader = std::make_unique<CatalogueLoader>(Options(45, server.Host()));
    loader->Start();
    ASSERT_TRUE(server.WaitForRequests(2, 5s));  // the catalogue and the hint both wait
    auto start = std::chrono::steady_clock::now();
    loader.reset();
    auto took = std::chrono::steady_clock::now() - start;
    // A stalled transfer ends only after 30 s; stopping must not wait for that.
    EXPECT_LT(took, 10s);
}

std::string SearchAnswerBody(const char* title) {
    // Both groups belong to the category "Film", so they share one node. The first has a title and
    // becomes a group, while the second has an empty title and its hit goes straight under the
    // category. The total says 1 although two hits follow, so a test can tell the reported number
    // from a counted one.
    return "<root><total>1</total><size>20</size><list><g>" + F("itemTitle", "t") +
           F("catName", "Film") + "<item>" + F("vid", "4001") + F("title", title) +
           F("url", "http://m/1") + "</item></g><g>" + F("itemTitle", "") + F("catName", "Film") +
           "<item>" + F("vid", "4002") + F("title", "two") + F("url", "http://m/2") +
           "</item></g></list></root>";
}

TEST_F(Loader, SearchBuildsTheTreeAndPostsFinished) {
    Service service;
    service.searchBody = SearchAnswerBody("one");
    CatalogueLoader loader(Options(50, service.Host()));
    // Start is not called, so the requests and messages seen here come from the search alone.
    loader.Search("a b");
    Drive(loader);
    // The space in the keyword is sent as a plus sign.
    ASSERT_EQ(service.Count("/Client/search/get/a+b"), 1);
    const CatalogueModel& tree = loader.SearchTree();
    const std::vector<NodeId>& top = tree.Children(kNoNode);
    ASSERT_EQ(top.size(), 2u) << "summary and one shared category";
    const SearchSummaryInfo* summary = tree.Find(top[0])->As<SearchSummaryInfo>();
    ASSERT_NE(summary, nullptr);
    EXPECT_TRUE(summary->succeeded);
    EXPECT_EQ(summary->keyword, "a b");
    EXPECT_EQ(summary->total, 1);
    const std::vector<NodeId>& under = tree.Children(top[1]);
    ASSERT_EQ(under.size(), 2u) << "a group with a title, then a hit filed directly";
    EXPECT_EQ(tree.Find(under[0])->kind, NodeKind::SearchGroup);
    EXPECT_EQ(tree.Find(under[1])->kind, NodeKind::SearchHit);
    EXPECT_STREQ(tree.Find(under[1])->Id(), "4002");
    // The search tells the search box exactly once, which is what makes the box free for the next
    // keyword.
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].message, UM_SEARCH_FINISHED);
    EXPECT_EQ(messages_[0].window, kSearchBox);
    // Search answers are not stored. Otherwise repeating a search could show an old answer instead
    // of asking again.
    for (const std::string& name : CacheFiles())
        EXPECT_EQ(name.find("SearchSureInfo"), std::string::npos) << name;
}

struct KeywordCase {
    const char* name;
    std::string keyword;  // GBK
    std::string path;
};

TEST_F(Loader, SearchKeywordsAndFailures) {
    Service service;
    service.searchBody = "<html>error</html>";
    // The keyword arrives in GBK and is turned into UTF-8 before it is escaped: the bytes D6 D0
    // become E4 B8 AD. GBK has no code for the emoji, so it has already become a question mark,
    // sent as %3F. An empty keyword is still sent.
    const KeywordCase cases[] = {
        {"empty", "", "/Client/search/get/"},
        {"reserved", "/?#%", "/Client/search/get/%2F%3F%23%25"},
        {"emoji_as_gbk", zavo::Utf8ToGbk("\xF0\x9F\x98\x80"), "/Client/search/get/%3F"},
        {"chinese", "\xD6\xD0", "/Client/search/get/%E4%B8%AD"},
    };
    CatalogueLoader loader(Options(52, service.Host()));
    for (const KeywordCase& c : cases) {
        SCOPED_TRACE(c.name);
        // One loader serves all the cases, so the messages of the previous case are removed to
        // keep the count below at 1.
        messages_.clear();
        loader.Search(c.keyword.c_str());
        Drive(loader);
        // The newest request is the one that belongs to this case, since the service keeps those
        // of the earlier cases too.
        std::vector<RawRequest> requests = service.Server().Requests();
        ASSERT_FALSE(requests.empty());
        EXPECT_EQ(requests.back().target, c.path);
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_EQ(messages_[0].message, UM_SEARCH_FAILED);
        const CatalogueModel& tree = loader.SearchTree();
        // A failed search still builds a tree, with the summary as its single node. It keeps the
        // keyword in its original GBK bytes, so the view can say what was searched for.
        ASSERT_EQ(tree.Children(kNoNode).size(), 1u);
        const SearchSummaryInfo* s = tree.Find(tree.Children(kNoNode)[0])->As<SearchSummaryInfo>();
        ASSERT_NE(s, nullptr);
        EXPECT_FALSE(s->succeeded);
        EXPECT_EQ(s->keyword, c.keyword);
    }
    // No answer at all fails the same way.
    std::string down;
    {
        Service gone;
        down = gone.Host();
    }
    CatalogueLoader offline(Options(53, down));
    messages_.clear();
    offline.Search("x");
    Drive(offline);
    // A refused connection must end in the same message as a bad answer, or the search box would
    // remain busy for good.
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].message, UM_SEARCH_FAILED);
}

TEST_F(Loader, ParallelSearchesTheNewestWins) {
    Service service;
    service.searchBody = SearchAnswerBody("answer");
    CatalogueLoader loader(Options(55, service.Host()));
    service.Hold("/Client/search/get/first");
    loader.Search("first");
    // The first request must have reached the service before the second search begins, so that
    // both are truly under way together.
    ASSERT_TRUE(service.Server().WaitForRequests(1, 5s));
    loader.Search("second");
    // Let the second finish while the first still waits, then free the first.
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (service.Count("/Client/search/get/second") == 0 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    service.Release();
    Drive(loader);
    const CatalogueModel& tree = loader.SearchTree();
    const SearchSummaryInfo* s = tree.Find(tree.Children(kNoNode)[0])->As<SearchSummaryInfo>();
    ASSERT_NE(s, nullptr);
    // Even if the first answer is the last to arrive, the tree must describe the second keyword.
    EXPECT_EQ(s->keyword, "second");
    EXPECT_TRUE(s->succeeded);
    int finished = 0;
    // Each comparison adds 0 or 1, so the sum is the number of finished messages.
    for (const PostedMessage& m : messages_) finished += m.message == UM_SEARCH_FINISHED;
    EXPECT_EQ(finished, 1) << "the older search says nothing";
    for (const std::string& name : CacheFiles())
        EXPECT_EQ(name.find("SearchSureInfo"), std::string::npos) << name;
}

struct BrokenCase {
    const char* name;
    // The reply is built on request and not stored in the table, so each round of a case gets a
    // fresh one.
    std::function<RawReply()> reply;
};

// A broken LineCategory answer shows no live tree; the on-demand categories
// still come, and the next read under the same stamp asks again.
TEST_F(Loader, BrokenLineCategoryAnswersShowNoLiveTree) {
    // The limits are set through a shared setter and apply beyond this test's own loaders, so the
    // old values are kept here and put back at the end.
    zavo::HttpLimits saved = zavo::GetHttpLimits();
    zavo::HttpLimits quick = saved;
    quick.stallSeconds = 1;  // the stalled body ends within the test
    zavo::SetHttpLimits(quick);
    // The padding stands between the category and the closing tag. Cut at half its length, the
    // body still contains a complete category but no end of the root, so it looks usable and must
    // be refused all the same.
    const std::string valid = "<root><category>" + F("id", "11") + F("url", "http://x/ll/11") +
                              "</category>" + std::string(4096, ' ') + "</root>";
    auto with = [](zavo::test::Behaviour b, std::string body, int status = 200) {
        // The values are captured by copy because the returned function is called long after the
        // parameters of "with" have gone.
        return [=] {
            RawReply r;
            r.behaviour = b;
            r.body = body;
            r.status = status;
            r.fraction = 0.5;
            return r;
        };
    };
    const BrokenCase cases[] = {
        {"error_page", with(zavo::test::Behaviour::Answer, "<html>500</html>", 500)},
        {"cut_body", with(zavo::test::Behaviour::CloseAtFraction, valid)},
        // The body never comes (a stall mid-body ends the same way, after
        // the transfer's speed window has passed).
        {"stalled_body", with(zavo::test::Behaviour::StallAfterHeaders, valid)},
        {"wrong_root", with(zavo::test::Behaviour::Answer, "<rot><category/></rot>")},
        {"empty_root", with(zavo::test::Behaviour::Answer, "<root/>")},
        {"body_100_mb",
         with(zavo::test::Behaviour::Answer, "<root><category>" + F("id", "11") + "</category>" +
                                                 std::string(100 << 20, ' ') + "</root>")},
    };
    int minute = 0;
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, documents stored by the previous case could remain in the folder and blur
        // what this case fetched by itself.
        EmptyCacheFolder();
        Service service;
        // Only the live catalogue is broken. All other addresses get their normal answers, so the
        // three on-demand categories show that one failure does not stop the rest.
        service.override = [&](const RawRequest& r, RawReply& reply) {
            if (r.target != "/Client/live")
                return false;
            reply = c.reply();
            return true;
        };
        // Both rounds use the same minute with a new loader. Had the broken answer been stored,
        // the second round would read it from the cache and the request count would stay at 1.
        for (int round = 0; round < 2; ++round) {
            CatalogueLoader loader(Options(minute, service.Host()));
            loader.Start();
            Drive(loader);
            const CatalogueModel& tree = loader.LiveTree();
            ASSERT_EQ(tree.Children(kNoNode).size(), 3u) << "only the on-demand categories";
            for (NodeId top : tree.Children(kNoNode))
                EXPECT_EQ(tree.Find(top)->kind, NodeKind::VodCategory);
        }
        EXPECT_EQ(service.Count("/Client/live"), 2) << "asked again under the same stamp";
        ++minute;
    }
    zavo::SetHttpLimits(saved);
}

TEST_F(Loader, ALineListWithoutListKeepsTheCategoryEmpty) {
    Service service;
    service.override = [](const RawRequest& r, RawReply& reply) {
        if (r.target != "/ll/11")
            return false;
        // Compared with the normal channel list, this one has no size element, and its item
        // carries nothing but an id.
        reply.body = "<root><total>3</total><list><item><id>1</id></item></list></root>";
        return true;
    };
    CatalogueLoader loader(Options(58, service.Host()));
    loader.Start();
    Drive(loader);
    const CatalogueModel& tree = loader.LiveTree();
    const std::vector<NodeId>& cats = tree.Children(tree.Children(kNoNode)[0]);
    ASSERT_EQ(cats.size(), 3u);
    EXPECT_TRUE(tree.Children(cats[0]).empty()) << "no channels, no placeholder";
    // The neighbouring category loads normally, so a bad list affects only the category it belongs
    // to.
    EXPECT_EQ(tree.Children(cats[1]).size(), 3u);
}

TEST_F(Loader, HotSearchHintFetchedOnceAnHourAndKeptWhenEmpty) {
    Service service;
    {
        CatalogueLoader loader(Options(0, service.Host()));
        // Before anything has been loaded the loader already offers a default, so a caller never
        // has to deal with a missing hint.
        EXPECT_EQ(loader.HotSearchHint(), zavo::kDefaultSearchHint);
        loader.LoadHotSearchHint();
        Drive(loader);
        EXPECT_EQ(loader.HotSearchHint(), "hot hint");
    }
    {
        CatalogueLoader loader(Options(30, service.Host()));  // the same hour
        loader.LoadHotSearchHint();
        Drive(loader);
        EXPECT_EQ(loader.HotSearchHint(), "hot hint");
    }
    // The second loader is new and has nothing in memory, so its hint must come from the copy
    // stored half an hour earlier under the same hour.
    EXPECT_EQ(service.Count("/Client/searchRec"), 1);

    Service empty;
    empty.override = [](const RawRequest& r, RawReply& reply) {
        reply.body = r.target == "/Client/searchRec" ? "<root><item><recTitle/></item></root>"
                                                     : "<html>no</html>";
        return true;
    };
    // The stored hint carries the same hour, so without this the second service would not be asked
    // at all.
    EmptyCacheFolder();
    CatalogueLoader loader(Options(0, empty.Host()));
    loader.LoadHotSearchHint();
    Drive(loader);
    EXPECT_EQ(loader.HotSearchHint(), zavo::kDefaultSearchHint)
        << "an empty recTitle keeps the hint";
    // The count proves that the default was kept after an empty answer and not because the request
    // was never made.
    EXPECT_EQ(empty.Count("/Client/searchRec"), 1);
}

TEST(CacheSafeId, Table) {
    // The samples allow letters, digits, hyphen and underscore. They refuse dots, slashes, spaces,
    // bytes outside ASCII, the empty string and null, since such an id becomes part of a cache
    // file name.
    struct {
        const char* id;
        bool safe;
    } cases[] = {{"11", true},   {"a-b_C9", true}, {"", false},         {"..", false},
                 {"a/b", false}, {"a b", false},   {"\xD6\xD0", false}, {nullptr, false}};
    for (const auto& c : cases) EXPECT_EQ(IsCacheSafeId(c.id), c.safe) << (c.id ? c.id : "null");
    // The longest accepted id has 64 characters, and 65 is the first length refused.
    EXPECT_TRUE(IsCacheSafeId(std::string(64, 'a').c_str()));
    EXPECT_FALSE(IsCacheSafeId(std::string(65, 'a').c_str()));
}

}  // namespace
