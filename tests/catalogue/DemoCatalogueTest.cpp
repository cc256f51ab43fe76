// The catalogue loader against the demo service: the whole catalogue, the
// cache within the minute, a first opening and a search.
#include <gtest/gtest.h>

#include <chrono>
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

}  // namespace
