// The catalogue loader against the demo service: the whole catalogue, the
// cache within the minute, a first opening and a search.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "CatalogueLoader.h"
#include "DemoTestService.h"
#include "Http.h"
#include "PostedMessageQueue.h"
#include "RecordText.h"
#include "ScratchFolder.h"
#include "SearchBoxMessages.h"

namespace {

using namespace std::chrono_literals;
using zavo::demo::test::Get;
using zavo::demo::test::Keys;

const bool kScratch = (zavo::test::UseScratchXdgFolders(), true);

class DemoCatalogue : public ::testing::Test {
protected:
    CatalogueLoaderOptions Options(std::time_t now) {
        CatalogueLoaderOptions o;
        o.apiHost = Keys().clientApiHost;
        o.notifier = &queue_;
        o.panel = 1;
        o.searchBox = 2;
        o.clock = [now] { return now; };
        return o;
    }
    void Drive(CatalogueLoader& loader) {
        auto deadline = std::chrono::steady_clock::now() + 60s;
        while (!loader.Idle() && std::chrono::steady_clock::now() < deadline) {
            if (auto m = queue_.Wait(20ms)) {
                if (m->message == UM_CATALOGUE_RESULTS)
                    loader.ApplyResults();
                else
                    posted_.push_back(m->message);
            }
        }
        ASSERT_TRUE(loader.Idle());
        while (auto m = queue_.Wait(0ms))
            if (m->message != UM_CATALOGUE_RESULTS)
                posted_.push_back(m->message);
    }
    static std::string Requests(bool clear) {
        auto r = Get(Keys().clientApiHost, clear ? "/demo/requests?clear=1" : "/demo/requests");
        return r ? r->body : "unreachable";
    }
    PostedMessageQueue queue_;
    std::vector<unsigned> posted_;
};

TEST_F(DemoCatalogue, WholeCatalogueThenNothingAgainWithinTheMinute) {
    std::time_t now = std::time(nullptr);
    Requests(true);
    {
        CatalogueLoader loader(Options(now));
        loader.Start();
        Drive(loader);
        const CatalogueModel& tree = loader.LiveTree();
        const std::vector<NodeId>& top = tree.Children(kNoNode);
        ASSERT_EQ(top.size(), 5u) << "the live root and 4 on-demand categories";
        ASSERT_EQ(tree.Find(top[0])->kind, NodeKind::LiveRoot);
        EXPECT_EQ(tree.Find(top[0])->Text(), zavo::Utf8ToGbk(kLiveRootTitle));
        const std::vector<NodeId>& cats = tree.Children(top[0]);
        ASSERT_EQ(cats.size(), 5u);
        std::size_t channels = 0;
        for (NodeId c : cats) {
            for (NodeId ch : tree.Children(c))
                EXPECT_EQ(tree.Find(ch)->kind, NodeKind::LiveChannel);
            channels += tree.Children(c).size();
        }
        EXPECT_EQ(channels, 30u);
        EXPECT_EQ(tree.Find(top[1])->Text(), zavo::Utf8ToGbk("\xE7\x94\xB5\xE5\xBD\xB1"));  // 电影

        // A first opening reads the prefetched list: no request.
        std::string before = Requests(false);
        ASSERT_TRUE(loader.OpenNode(top[1]));
        Drive(loader);
        EXPECT_FALSE(tree.Children(top[1]).empty());
        EXPECT_EQ(tree.Find(tree.Children(top[1])[0])->kind, NodeKind::VodSubcategory);
        std::string own = "200 " + std::string(SplitPath(tree.Find(top[1])->Url())) + "\n";
        std::string after = Requests(false);
        EXPECT_NE(before.find(own), std::string::npos) << "prefetched: " << own;
        EXPECT_EQ(after.find(own, before.size()), std::string::npos)
            << "the category's own list came from the cache";
    }
    EXPECT_NE(Requests(true).find("200 /Client/live\n"), std::string::npos);
    CatalogueLoader again(Options(now));
    again.Start();
    Drive(again);
    EXPECT_EQ(again.LiveTree().Children(kNoNode).size(), 5u);
    EXPECT_EQ(Requests(false), "") << "the same minute fetches nothing";
}

TEST_F(DemoCatalogue, SearchFindsTheDemoSeries) {
    CatalogueLoader loader(Options(std::time(nullptr)));
    loader.Search(zavo::Utf8ToGbk("\xE5\xB1\xB1\xE6\xB5\xB7").c_str());  // 山海
    Drive(loader);
    ASSERT_EQ(posted_.size(), 1u);
    EXPECT_EQ(posted_[0], UM_SEARCH_FINISHED);
    const CatalogueModel& tree = loader.SearchTree();
    ASSERT_GE(tree.Children(kNoNode).size(), 2u);
    const SearchSummaryInfo* s = tree.Find(tree.Children(kNoNode)[0])->As<SearchSummaryInfo>();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->succeeded);
    EXPECT_GT(s->total, 0);
}

// Runs zavo-catalogue with the demo's settings; its output and exit code.
struct HarnessRun {
    std::string out;
    int code = -1;
};

HarnessRun Harness(const std::string& args) {
    const char* build = std::getenv("ZAVO_BUILD_DIR");
    std::string command = "ZAVO_SETTINGS='" + zavo::demo::test::Service().SettingsPath() + "' '" +
                          std::string(build != nullptr ? build : ".") + "/bin/zavo-catalogue' " +
                          args + " 2>&1";
    HarnessRun run;
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr)
        return run;
    char buf[4096];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) run.out.append(buf, n);
    int status = pclose(p);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST_F(DemoCatalogue, HarnessTreeOpenSearchAndResolve) {
    Requests(true);
    HarnessRun tree = Harness("tree");
    ASSERT_EQ(tree.code, 0) << tree.out;
    EXPECT_NE(tree.out.find("live categories: 5, channels: 30, on-demand categories: 4"),
              std::string::npos)
        << tree.out;
    EXPECT_EQ(tree.out.rfind("\xE7\xB2\xBE\xE5\xBD\xA9\xE7\x9B\xB4\xE6\x92\xAD [0]", 0), 0u)
        << "the live root comes first";
    // A second run within the same minute reads the cache. Both runs are
    // bracketed by the clock's minute: when it turned in between, the
    // second run rightly fetched again, and the run is repeated.
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::time_t before = std::time(nullptr) / 60;
        Harness("tree");
        Requests(true);
        HarnessRun again = Harness("tree");
        EXPECT_EQ(again.code, 0);
        std::string asked = Requests(false);
        if (std::time(nullptr) / 60 == before) {
            EXPECT_EQ(asked, "") << "the same minute fetches nothing";
            break;
        }
    }

    HarnessRun open = Harness("open 3001");
    ASSERT_EQ(open.code, 0) << open.out;
    EXPECT_NE(open.out.find("[300101]"), std::string::npos) << open.out;
    HarnessRun missing = Harness("open 999999");
    EXPECT_EQ(missing.code, 1);
    HarnessRun search = Harness("search '\xE5\xB1\xB1\xE6\xB5\xB7'");  // 山海
    EXPECT_EQ(search.code, 0) << search.out;
    EXPECT_NE(search.out.find("[300101]"), std::string::npos) << search.out;
    EXPECT_EQ(Harness("bogus").code, 2);

    HarnessRun resolved = Harness("resolve vod 4001");
    ASSERT_EQ(resolved.code, 0) << resolved.out;
    std::string url = resolved.out.substr(0, resolved.out.find('\n'));
    ASSERT_EQ(url.rfind("http://", 0), 0u) << url;
    EXPECT_NE(url.find("/vod/sec/4001.mp4?k="), std::string::npos) << url;
    char host[kHostBufferSize] = {};
    SplitHost(url.c_str(), host);
    auto answer = Get(host, SplitPath(url.c_str()), {{"Range", "bytes=0-99"}});
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 206) << answer->body;
}

}  // namespace
