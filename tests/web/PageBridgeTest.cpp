// The page bridge's five methods against recorded requests and answers written to its
// response files, as the request queue would leave them.
#include "PageBridge.h"

#include <gtest/gtest.h>

#include <QString>
#include <cstring>

#include "PagePlayList.h"
#include "ScratchFolder.h"
#include "TextCoding.h"

namespace zavo {
namespace {

class RecordingPlayList : public PagePlayList {
public:
    void AddVideo(const PlayItem& video) override {
        log.push_back(std::string("video ") + video.id + " isplay=" + std::to_string(video.isplay));
    }
    void AddSeries(const std::string& id, const std::string& nameGbk,
                   const std::vector<PlayItem>& episodes) override {
        std::string ids;
        for (const PlayItem& e : episodes) ids += std::string(ids.empty() ? "" : ",") + e.id;
        log.push_back("series " + id + " " + nameGbk + " [" + ids + "]");
    }
    void Save() override { log.push_back("save"); }
    std::vector<std::string> log;
};

std::string Utf8ToGbkText(const char* utf8) {
    std::vector<char> out(std::strlen(utf8) * 2 + 4, '\0');
    WideToOem(Utf8ToWide(utf8), out.data(), out.size());
    return out.data();
}

std::string Entry(const std::string& id, const std::string& title, const std::string& url = "",
                  int sw = 0) {
    return "<item><id>" + id + "</id><title>" + title + "</title><url>" +
           (url.empty() ? "http://media/" + id + ".mp4" : url) + "</url><p2p>p" + id +
           "</p2p><switch>" + std::to_string(sw) + "</switch><last>0</last></item>";
}

std::string ListDocument(const std::string& entries) {
    return "<root><total>1</total><size>1</size><list>" + entries + "</list></root>";
}

class PageBridgeTest : public ::testing::Test {
protected:
    PageBridgeTest() {
        PageBridgeHost host;
        host.notifyWindow = 77;
        host.apiHost = "127.0.0.1:9";
        host.cacheFolder = dir_.Path();
        host.push = [this](const RequestJob& job) { jobs_.push_back(job); };
        host.play = [this](const void* record, int kind) {
            if (kind == 0) {
                const auto* c = static_cast<const ChannelItem*>(record);
                events_.push_back(std::string("play live ") + c->id + " " + c->url);
            } else {
                const auto* v = static_cast<const PlayItem*>(record);
                events_.push_back(std::string("play video ") + v->id + " " + v->url +
                                  " switch=" + std::to_string(v->switchMode) +
                                  " isplay=" + std::to_string(v->isplay));
            }
        };
        host.showInfo = [this](std::int32_t id, int kind) {
            events_.push_back("info " + std::to_string(id) + " " + std::to_string(kind));
        };
        host.usage = [this] { ++usage_; };
        host.playList = &playList_;
        bridge_ = std::make_unique<PageBridge>(std::move(host));
    }

    // Answers the last job with this body (written to its response file) and notifies.
    void Answer(const std::string& body) {
        ASSERT_FALSE(jobs_.empty());
        const RequestJob& job = jobs_.back();
        ASSERT_TRUE(test::WriteFile(job.responseFile, body));
        bridge_->OnNotice(job.tag);
    }
    std::string LastPath() const {
        const std::string url = jobs_.back().url;
        return url.substr(std::strlen("http://127.0.0.1:9"));
    }

    test::ScratchFolder dir_;
    std::vector<RequestJob> jobs_;
    std::vector<std::string> events_;
    int usage_ = 0;
    RecordingPlayList playList_;
    std::unique_ptr<PageBridge> bridge_;
};

TEST_F(PageBridgeTest, VodPlaysTheListEntryAndAddsIt) {
    bridge_->CallVod("501");
    ASSERT_EQ(jobs_.size(), 1u);
    EXPECT_EQ(LastPath(), "/Client/videoInfo/get/501");
    EXPECT_EQ(jobs_[0].responseFile, dir_.Path() + "/" + bridge_->Stamp() + "VodXml");
    EXPECT_STREQ(jobs_[0].verb, "GET");
    EXPECT_EQ(jobs_[0].notifyWindow, 77u);
    EXPECT_EQ(jobs_[0].notifyMessage, UM_REQUEST_DONE);
    Answer(
        "<root><item><id>501</id><title>片</title><category>12</category>"
        "<playUrl>http://fallback/501.mp4</playUrl></item></root>");
    ASSERT_EQ(jobs_.size(), 2u);
    EXPECT_EQ(LastPath(), "/Client/videoList/get/12");
    Answer(ListDocument(Entry("500", "a") + Entry("501", "b", "http://media/501.m3u8", 1)));
    EXPECT_EQ(events_,
              (std::vector<std::string>{"play video 501 http://media/501.m3u8 switch=1 isplay=0",
                                        "info 501 0"}));
    EXPECT_EQ(playList_.log, (std::vector<std::string>{"video 501 isplay=1", "save"}));
    EXPECT_EQ(usage_, 2);
}

TEST_F(PageBridgeTest, VodMissingFromTheListPlaysTheFallbackDirectly) {
    bridge_->CallVod("501");
    Answer(
        "<root><item><id>501</id><category>3</category>"
        "<playUrl>http://fallback/501.mp4</playUrl></item></root>");
    Answer(ListDocument(Entry("600", "x", "http://other", 1)));
    EXPECT_EQ(events_.front(), "play video 501 http://fallback/501.mp4 switch=0 isplay=0");
    EXPECT_EQ(playList_.log, (std::vector<std::string>{"video 501 isplay=1", "save"}));
}

TEST_F(PageBridgeTest, SeriesPlaysEpisodeOneOrTheLastAndListsAscending) {
    const std::string name = Utf8ToGbkText("剧名");

    bridge_->CallTele("3001");
    EXPECT_EQ(LastPath(), "/Client/videoGroupList/type/tele/get/3001");
    Answer(ListDocument(Entry("11", "剧名 第1集") + Entry("12", "剧名 第2集")));
    EXPECT_EQ(events_.front(), "play video 11 http://media/11.mp4 switch=0 isplay=1");
    EXPECT_TRUE(bridge_->OrderFlag());
    EXPECT_EQ(playList_.log.front(), "series 3001 " + name + " [11,12]");

    events_.clear();
    playList_.log.clear();
    bridge_->CallTele("3002");
    Answer(ListDocument(Entry("30", "剧名 第30集") + Entry("29", "剧名 第29集") +
                        Entry("1", "剧名 第1集")));
    EXPECT_EQ(events_.front(), "play video 1 http://media/1.mp4 switch=0 isplay=1");
    EXPECT_FALSE(bridge_->OrderFlag());
    EXPECT_EQ(playList_.log.front(), "series 3002 " + name + " [1,29,30]");
}

TEST_F(PageBridgeTest, EmptyGroupStillAddsASeriesEntry) {
    bridge_->CallTele("3003");
    Answer(ListDocument(""));
    EXPECT_TRUE(events_.empty());
    EXPECT_EQ(playList_.log, (std::vector<std::string>{"series 3003  []", "save"}));
}

TEST_F(PageBridgeTest, ColumnPlaysTheFirstAndNamesBeforeTheUnderscore) {
    bridge_->CallColumn("88");
    EXPECT_EQ(LastPath(), "/Client/videoGroupList/type/colu/get/88");
    Answer(ListDocument(Entry("7", "Talk_20261201") + Entry("8", "Talk_20261208")));
    EXPECT_EQ(events_.front(), "play video 7 http://media/7.mp4 switch=0 isplay=1");
    EXPECT_EQ(playList_.log.front(), "series 88 Talk [7,8]");
}

TEST_F(PageBridgeTest, SecondFormReusesTheKeptListForTheSameGroup) {
    bridge_->CallTeleV2("3001", "12");
    ASSERT_EQ(jobs_.size(), 1u);
    Answer(ListDocument(Entry("11", "a") + Entry("12", "b")));
    EXPECT_EQ(events_, (std::vector<std::string>{
                           "play video 12 http://media/12.mp4 switch=0 isplay=1", "info 12 0"}));
    events_.clear();
    bridge_->CallTeleV2("3001", "11");
    EXPECT_EQ(jobs_.size(), 1u);  // no request
    EXPECT_EQ(events_.front(), "play video 11 http://media/11.mp4 switch=0 isplay=1");
    bridge_->CallTeleV2("3009", "11");
    EXPECT_EQ(jobs_.size(), 2u);
    EXPECT_TRUE(playList_.log.empty());
}

TEST_F(PageBridgeTest, LiveFindsTheChannelOrDoesNothing) {
    bridge_->CallLive(4, "1203");
    EXPECT_EQ(LastPath(), "/Client/liveList/get/4");
    Answer(ListDocument(Entry("1202", "x") + Entry("1203", "CCTV", "http://live/1203.m3u8", 1)));
    EXPECT_EQ(events_,
              (std::vector<std::string>{"play live 1203 http://live/1203.m3u8", "info 1203 1"}));
    EXPECT_EQ(bridge_->PendingChannel().switchMode, 1);
    events_.clear();
    bridge_->CallLive(4, "9999");
    Answer(ListDocument(Entry("1203", "CCTV")));
    EXPECT_TRUE(events_.empty());
}

TEST_F(PageBridgeTest, OmittedOrUnusableIdsMakeNoRequest) {
    bridge_->CallVod("");
    bridge_->CallLive(1, "");
    bridge_->CallTele("");
    bridge_->CallColumn("");
    bridge_->CallTeleV2("", "1");
    bridge_->CallTeleV2("1", "");
    bridge_->CallVod(std::string(10000, '7'));  // cannot be a record's id
    EXPECT_TRUE(jobs_.empty());
}

TEST_F(PageBridgeTest, IdsTravelAsOnePercentEncodedSegment) {
    const struct {
        std::string id;
        const char* path;
    } cases[] = {{"../../etc", "/Client/videoInfo/get/%2E%2E%2F%2E%2E%2Fetc"},
                 {"1?x=2#y", "/Client/videoInfo/get/1%3Fx%3D2%23y"},
                 {"1\r\nHost: evil", "/Client/videoInfo/get/1%0D%0AHost%3A%20evil"},
                 {"a b", "/Client/videoInfo/get/a%20b"},
                 {"\xB5\xDA", "/Client/videoInfo/get/%B5%DA"}};
    for (const auto& c : cases) {
        bridge_->CallVod(c.id);
        EXPECT_EQ(LastPath(), c.path);
    }
}

TEST_F(PageBridgeTest, TheNewestCallOfAKindWins) {
    bridge_->CallTele("3001");
    const RequestJob first = jobs_.back();
    bridge_->CallTele("3002");
    const RequestJob second = jobs_.back();
    EXPECT_STRNE(first.tag, second.tag);
    EXPECT_EQ(std::string(first.tag).substr(0, 2), "04");
    ASSERT_TRUE(test::WriteFile(second.responseFile, ListDocument(Entry("21", "b"))));
    bridge_->OnNotice(second.tag);
    bridge_->OnNotice(first.tag);  // late: dropped
    EXPECT_EQ(events_.size(), 2u);
    EXPECT_EQ(playList_.log.front(), "series 3002 b [21]");
    EXPECT_EQ(usage_, 2);  // every notice is a click
}

TEST_F(PageBridgeTest, BadAnswersEndSilently) {
    const char* bodies[] = {
        "<html><body>404 Not Found</body></html>",
        "<other><a/><b/><list>"
        "<item><id>1203</id></item></list></other>",
        "<root/>",
        "<root><a/><b/><notlist><item><id>1203</id></item></notlist></root>",
        "<root><a/><b/><list><item><id>1203</id>",
        "",
    };
    for (const char* body : bodies) {
        bridge_->CallLive(1, "1203");
        Answer(body);
    }
    EXPECT_TRUE(events_.empty());
    // The response file gone and unknown tags: nothing either.
    bridge_->CallLive(1, "1203");
    bridge_->OnNotice(jobs_.back().tag);
    bridge_->OnNotice("99");
    bridge_->OnNotice("xy");
    bridge_->OnNotice(nullptr);
    EXPECT_TRUE(events_.empty());
    EXPECT_EQ(usage_, static_cast<int>(std::size(bodies)) + 3);
}

TEST_F(PageBridgeTest, ManyEntriesAreRead) {
    std::string entries;
    for (int i = 0; i < 10000; ++i) entries += Entry(std::to_string(i), "t");
    bridge_->CallLive(1, "9999");
    Answer(ListDocument(entries));
    EXPECT_EQ(events_.front(), "play live 9999 http://media/9999.mp4");
}

TEST(PageEpisodeNumberTest, BlankAndEpisodeRuleOnCharacters) {
    const struct {
        const char* title;
        const char* number;
    } cases[] = {{"某某剧 第12集", "12"},
                 {"剧名 第1集", "1"},
                 {"剧名 第30集", "30"},
                 {"剧名第3集", "3"},
                 {"剧名 特别篇", ""},
                 {"A B 第7集", "7"},
                 {"", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(EpisodeNumberOfTitle(Utf8ToGbkText(c.title)), c.number) << c.title;
    }
}

}  // namespace
}  // namespace zavo
