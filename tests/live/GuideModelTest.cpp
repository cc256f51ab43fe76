// The live guide's logic without its window: the requests it hands the queue,
// the notices it reads back, pictures by path, and what a double-click posts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "CMorvaneHttp.h"
#include "Folders.h"
#include "LiveGuideModel.h"
#include "MainWindowMessages.h"
#include "ScratchFolder.h"

namespace {

using zavo::LiveGuideModel;
using zavo::PictureLoad;
using zavo::RequestJob;

// The comma operator runs the call for its effect and yields true. It has to happen before the
// first fixture is built, because that asks for the cache folder at once.
const bool kScratch = (zavo::test::UseScratchXdgFolders(), true);

// One posted message with its raw arguments. The position in the posts vector is the order of
// posting.
struct Post {
    unsigned message;
    zavo::WParam w;
    zavo::LParam l;
};

// The ids start at 100 while the positions start at 0, so a request tagged with the id instead of
// the position would be noticed.
std::string CategoriesDoc(int n) {
    std::string s = "<root>";
    for (int i = 0; i < n; ++i)
        s += "<category><id>" + std::to_string(100 + i) + "</id><title>C" + std::to_string(i) +
             "</title><url>http://api/list/" + std::to_string(i) + "</url></category>";
    return s + "</root>";
}

// All n channels share the two times. The number k appears in each of a channel's texts and
// addresses, so a field taken from the wrong row shows up in a comparison.
std::string ChannelsDoc(int n, const std::string& now = "20:00",
                        const std::string& next = "20:30") {
    std::string s = "<root><total>1</total><size>1</size><list>";
    for (int i = 0; i < n; ++i) {
        std::string k = std::to_string(i);
        s += "<item><title>ch" + k + "</title><id>" + k + "</id><url>http://m/" + k +
             ".ts</url><p2p>p" + k + "</p2p><switch>1</switch><pic>http://m/pic" + k +
             ".png</pic><livebill><prog_name_now>N" + k + "</prog_name_now><prog_time_now>" + now +
             "</prog_time_now><prog_name_next>X" + k + "</prog_name_next><prog_time_next>" + next +
             "</prog_time_next></livebill></item>";
    }
    return s + "</list></root>";
}

class GuideModel : public ::testing::Test {
protected:
    // The ports record what the model asks for instead of doing it: push opens no connection and
    // post sends nothing. Start already pushes the category request, so each test begins with one
    // job in the list.
    GuideModel() {
        zavo::LiveGuidePorts ports;
        ports.self = 42;
        ports.push = [this](const RequestJob& j) { jobs.push_back(j); };
        ports.post = [this](unsigned m, zavo::WParam w, zavo::LParam l) {
            posts.push_back({m, w, l});
        };
        // A picture counts as decodable when its file starts with the letters PNG, so tests can
        // write short texts instead of real images.
        ports.loadPicture = [this](const std::string& path) {
            ++loads;
            if (access(path.c_str(), F_OK) != 0)
                return PictureLoad::Missing;
            return zavo::test::ReadFile(path).rfind("PNG", 0) == 0 ? PictureLoad::Loaded
                                                                   : PictureLoad::Undecodable;
        };
        // Milliseconds that move just when a test adds to clock, which makes the retry and refresh
        // intervals exact.
        ports.clockMs = [this] { return clock; };
        ports.apiHost = "127.0.0.1:9";
        ports.cacheFolder = GetCacheFolder();
        model = std::make_unique<LiveGuideModel>(ports);
        model->Start();
        model->SetViewSize(898, 535);
    }
    // The channel list files have the same names in each test, so leftovers would be read by the
    // next one. Picture files are not covered: a test that leaves one has to remove it itself.
    ~GuideModel() override {
        for (int i = 0; i < 4; ++i) unlink(ChannelFile(i).c_str());
    }
    static std::string ChannelFile(int i) {
        return std::string(GetCacheFolder()) + "LiveChanDetailInfo_" + std::to_string(i);
    }
    // Has to be called while the category request is still the first job, because its response
    // file is where the answer goes. The jobs are cleared before the notice, so afterwards they
    // hold just the requests that the categories caused.
    void Categories(int n) {
        ASSERT_TRUE(zavo::test::WriteFile(jobs.at(0).responseFile, CategoriesDoc(n)));
        jobs.clear();
        model->OnRequestDone("00001_");
    }
    // Plays the part of a finished download: the file is written first and the notice follows,
    // since the model reads the file when the notice comes.
    void Channels(int i, const std::string& body) {
        ASSERT_TRUE(zavo::test::WriteFile(ChannelFile(i), body));
        model->OnRequestDone(("00002_" + std::to_string(i)).c_str());
    }
    std::vector<std::string> Tags() const {
        std::vector<std::string> t;
        for (const RequestJob& j : jobs) t.push_back(j.tag);
        return t;
    }

    std::vector<RequestJob> jobs;
    std::vector<Post> posts;
    int loads = 0;
    int64_t clock = 1000;
    std::unique_ptr<LiveGuideModel> model;
};

TEST_F(GuideModel, StartAsksForTheCategories) {
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_STREQ(jobs[0].verb, "GET");
    EXPECT_STREQ(jobs[0].url, "http://127.0.0.1:9/client/live");
    EXPECT_STREQ(jobs[0].tag, "00001_");
    EXPECT_EQ(jobs[0].notifyWindow, 42);
    EXPECT_EQ(jobs[0].notifyMessage, UM_REQUEST_DONE);
    EXPECT_EQ(std::string(jobs[0].responseFile),
              std::string(GetCacheFolder()) + model->Stamp() + "LineCategory");
    EXPECT_EQ(model->Current(), 1);
}

TEST_F(GuideModel, CategoriesReplaceTheListAndAskForEachChannelList) {
    Categories(3);
    ASSERT_EQ(model->Tabs().size(), 3u);
    EXPECT_EQ(model->Tabs()[2].category.title, u"C2");
    EXPECT_EQ(Tags(), (std::vector<std::string>{"00002_0", "00002_1", "00002_2"}));
    // The address comes from the document as it is and is not built from apiHost.
    EXPECT_STREQ(jobs[1].url, "http://api/list/1");
    EXPECT_EQ(std::string(jobs[1].responseFile), ChannelFile(1));
    model->OnRequestDone("00001_");
    EXPECT_EQ(model->Tabs().size(), 3u);  // never doubled
    EXPECT_EQ(model->Current(), 1);
}

// The current index starts at 1, which does not exist in a list of one, so it has to fall back to
// 0.
TEST_F(GuideModel, WithOneCategoryTheCurrentOneIsTheFirst) {
    Categories(1);
    EXPECT_EQ(model->Current(), 0);
}

TEST_F(GuideModel, AnInvalidDocumentKeepsWhatIsShown) {
    Categories(3);
    Channels(1, ChannelsDoc(4));
    ASSERT_EQ(model->CurrentChannels()->size(), 4u);
    // An error page, a document cut after 90 bytes (inside the address of the first channel) and
    // an empty file. Each must leave the four rows in place.
    for (const std::string& bad :
         {std::string("<html>502</html>"), ChannelsDoc(4).substr(0, 90), std::string()}) {
        Channels(1, bad);
        EXPECT_EQ(model->CurrentChannels()->size(), 4u);
        ASSERT_TRUE(zavo::test::WriteFile(jobs.at(0).responseFile, bad));
        model->OnRequestDone("00001_");
        EXPECT_EQ(model->Tabs().size(), 3u);
    }
}

TEST_F(GuideModel, EachMissingPictureIsAskedForOnceWhilePending) {
    Categories(3);
    jobs.clear();
    Channels(1, ChannelsDoc(3));
    ASSERT_EQ(jobs.size(), 3u);
    std::string path = model->PicturePath("http://m/pic2.png");
    // The tag is built from the kind of request, the category, the row and the file path: row 2 of
    // category 1 gives 00003_1_2_ and then the path.
    EXPECT_EQ(std::string(jobs[2].tag), "00003_1_2_" + path);
    EXPECT_STREQ(jobs[2].url, "http://m/pic2.png");
    EXPECT_EQ(std::string(jobs[2].responseFile), path);
    jobs.clear();
    model->ReadCategory(1);  // a layout pass: nothing new
    EXPECT_TRUE(jobs.empty());
    // The wait is over as soon as exactly this time has passed, so the next pass asks for all
    // three again.
    clock += LiveGuideModel::kPictureRetryMs;  // a failed request gives no notice: forgotten
    model->ReadCategory(1);
    EXPECT_EQ(jobs.size(), 3u);
}

TEST_F(GuideModel, APictureThatArrivedIsNotAskedForAgainAndABadOneIsDeleted) {
    Categories(3);
    std::string good = model->PicturePath("http://m/pic0.png");
    std::string bad = model->PicturePath("http://m/pic1.png");
    // Both files must exist before the channel list is read, because that same pass tries each
    // picture, deletes the undecodable one and asks for it again.
    ASSERT_TRUE(zavo::test::WriteFile(good, "PNG..."));
    ASSERT_TRUE(zavo::test::WriteFile(bad, "<html>404</html>"));
    jobs.clear();
    Channels(1, ChannelsDoc(2));
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(std::string(jobs[0].responseFile), bad);
    EXPECT_FALSE(zavo::test::FileExists(bad));
    EXPECT_TRUE(zavo::test::FileExists(good));
    // The fixture removes channel lists but no pictures, and another test uses the same address
    // and expects this file to be missing.
    unlink(good.c_str());
}

TEST_F(GuideModel, ADoubleClickPostsKeysPlayAndUsageInOrder) {
    Categories(3);
    Channels(1, ChannelsDoc(3));
    // y is 152, and (152 - 65) / 41 rounds down to row 2.
    EXPECT_TRUE(model->DoubleClickAt(100, 65 + 41 * 2 + 5));
    ASSERT_EQ(posts.size(), 3u);
    EXPECT_EQ(posts[0].message, UM_PLAYER_KEYS);
    EXPECT_EQ(posts[0].w, 1u);
    EXPECT_EQ(posts[1].message, UM_PLAY);
    EXPECT_EQ(posts[1].l, kPlayKindChannel);
    EXPECT_EQ(posts[2].message, UM_USAGE_EVENT);
    EXPECT_EQ(posts[2].w, 0u);
    EXPECT_EQ(posts[2].l, kUsageClickLive);
    // The message carries the address of a record inside the model, so the receiver may use it no
    // longer than the model lives.
    const auto* record = reinterpret_cast<const ChannelItem*>(posts[1].w);
    EXPECT_EQ(record, &model->PlayRecord());  // the guide's own record
    EXPECT_STREQ(record->id, "2");
    EXPECT_STREQ(record->title, "ch2");
    EXPECT_STREQ(record->url, "http://m/2.ts");
    EXPECT_STREQ(record->p2p, "p2");
    EXPECT_EQ(record->switchMode, 1);
    EXPECT_EQ(model->Selected(), 2);
}

TEST_F(GuideModel, DoubleClicksOutsideTheChannelsPlayNothing) {
    Categories(3);
    Channels(1, ChannelsDoc(3));
    // y is 275, which falls in row 5 although the list ends with row 2. An empty row can be
    // selected, but nothing is posted for it.
    EXPECT_FALSE(model->DoubleClickAt(100, 65 + 41 * 5 + 5));  // below the last channel
    EXPECT_EQ(model->Selected(), 5);                           // selects only
    EXPECT_FALSE(model->DoubleClickAt(100, 40));               // header
    EXPECT_FALSE(model->DoubleClickAt(100, 535 - 10));         // the bottom band
    EXPECT_TRUE(posts.empty());
}

// No category answer has been read here, so there are no tabs and no current channel list. Each
// call has to cope with that and report that nothing happened.
TEST_F(GuideModel, NothingLoadedAnswersInputQuietly) {
    EXPECT_FALSE(model->DoubleClickAt(100, 100));
    EXPECT_FALSE(model->PressAt(300, 10));
    EXPECT_FALSE(model->MoveAt(100, 100));
    model->MoveSelection(3);
    model->SelectEdge(true);
    EXPECT_FALSE(model->PlaySelected());
    EXPECT_TRUE(posts.empty());
}

TEST_F(GuideModel, APressOnAnotherTabAsksForItsChannelsAndTheCurrentOneAsksNothing) {
    model->SetViewSize(600, 400);
    Categories(3);
    jobs.clear();
    EXPECT_FALSE(model->PressAt(270, 10));  // category 1, current already
    EXPECT_TRUE(jobs.empty());
    // PressAt returns true when the current tab changed. The list of category 0 was asked for once
    // already, yet switching to it asks again.
    EXPECT_TRUE(model->PressAt(210, 10));
    EXPECT_EQ(model->Current(), 0);
    EXPECT_EQ(Tags(), (std::vector<std::string>{"00002_0"}));
    EXPECT_FALSE(model->PressAt(210, 40));  // below the strip
}

TEST_F(GuideModel, HoverStartsAt70AndStopsBeforeTheBar) {
    Categories(3);
    Channels(1, ChannelsDoc(3));
    EXPECT_FALSE(model->MoveAt(100, 69));
    // The first row starts at y 65 but reacts to the mouse from y 70 on. The results of MoveAt
    // tell whether the hovered row changed, which is why moving onto the bar also gives true.
    EXPECT_TRUE(model->MoveAt(100, 70));
    EXPECT_EQ(model->Hovered(), 0);
    EXPECT_TRUE(model->MoveAt(898 - 10, 70));
    EXPECT_EQ(model->Hovered(), -1);
    model->MoveAt(100, 65 + 41 + 1);
    EXPECT_EQ(model->Hovered(), 1);
    EXPECT_TRUE(model->Leave());
    EXPECT_EQ(model->Hovered(), -1);
}

TEST_F(GuideModel, SelectionAndScrollAreClampedWhenTheListShrinks) {
    Categories(3);
    Channels(1, ChannelsDoc(40));
    model->SelectEdge(true);
    EXPECT_EQ(model->Selected(), 39);
    EXPECT_GT(model->ListScroll(), 0);
    // Two rows take 82 pixels and fit into the 446 visible ones, so the offset drops to 0 and the
    // selection moves from row 39 to the new last row.
    Channels(1, ChannelsDoc(2));
    EXPECT_EQ(model->Selected(), 1);
    EXPECT_EQ(model->ListScroll(), 0);
}

TEST_F(GuideModel, AnEndedProgrammeAsksForTheCategoryAtMostOnceAMinute) {
    Categories(3);
    Channels(1, ChannelsDoc(2, "20:00", "20:30"));
    // Loading the lists counts as a recent request, so the spacing has to pass first; otherwise a
    // silent Refresh would prove nothing about the programme times.
    clock += LiveGuideModel::kRefreshSpacingMs;
    jobs.clear();
    model->Refresh(20 * 3600 + 29 * 60);  // still running
    EXPECT_TRUE(jobs.empty());
    model->Refresh(20 * 3600 + 30 * 60 + 6);
    EXPECT_EQ(Tags(), (std::vector<std::string>{"00002_1"}));
    // The argument is the time of day, while the spacing is measured with the clock port. That
    // clock has not moved since the last request, so a later time of day alone causes no second
    // one.
    model->Refresh(20 * 3600 + 31 * 60);
    EXPECT_EQ(jobs.size(), 1u);
    clock += LiveGuideModel::kRefreshSpacingMs;
    model->Refresh(20 * 3600 + 32 * 60);
    EXPECT_EQ(jobs.size(), 2u);
}

TEST_F(GuideModel, TimesWithoutAnEndNeverLoopRequests) {
    Categories(3);
    const struct {
        const char* now;
        const char* next;
        int clock;  // seconds of the day
    } kCases[] = {
        {"", "", 23 * 3600},
        {"25:99", "25:99", 23 * 3600},
        {"20:30:00", "20:30:00", 23 * 3600},
        {"2013-11-30 20:30", "2013-11-30 20:30", 23 * 3600},
        {"20:30", "20:30", 23 * 3600},  // now equal to next
        {"23:30", "00:30", 15 * 60},    // next before now: after midnight, still running
        {"23:30", "00:30", 23 * 3600},  // and before it began
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.now) + " " + c.next);
        Channels(1, ChannelsDoc(1, c.now, c.next));
        // The spacing passes before each call, so the limit on requests cannot be what keeps the
        // model quiet. The third call of the 00:15 case is at 00:17, still before the end at
        // 00:30.
        for (int minute = 0; minute < 3; ++minute) {
            clock += LiveGuideModel::kRefreshSpacingMs;
            jobs.clear();
            model->Refresh(c.clock + 60 * minute);
            EXPECT_TRUE(jobs.empty());
        }
    }
}

TEST_F(GuideModel, CategoriesAreAskedForEachMinuteWhileNoneArrived) {
    jobs.clear();
    // Start asked for the categories at this same clock value, so the spacing has not passed yet.
    model->Refresh(0);
    EXPECT_TRUE(jobs.empty());
    clock += LiveGuideModel::kRefreshSpacingMs;
    model->Refresh(0);
    EXPECT_EQ(Tags(), (std::vector<std::string>{"00001_"}));
}

TEST_F(GuideModel, OneHundredFiftyChannelsEachAskForTheirOwnPicture) {
    Categories(3);
    jobs.clear();
    Channels(1, ChannelsDoc(150));
    ASSERT_EQ(jobs.size(), 150u);
    for (int k = 0; k < 150; ++k) {
        std::string path =
            model->PicturePath(("http://m/pic" + std::to_string(k) + ".png").c_str());
        EXPECT_EQ(std::string(jobs[k].tag), "00003_1_" + std::to_string(k) + "_" + path) << k;
        EXPECT_EQ(std::string(jobs[k].responseFile), path);
    }
    // A notice with numbers past two digits is read whole and ends the wait.
    std::string last = model->PicturePath("http://m/pic149.png");
    // If the row number were cut to two digits, the notice would not match picture 149 and its
    // wait would go on. The file was not written, so the next pass finds it missing and asks for
    // it again.
    EXPECT_TRUE(model->OnRequestDone(("00003_1_149_" + last).c_str()));
    jobs.clear();
    model->ReadCategory(1);
    ASSERT_EQ(jobs.size(), 1u);  // only the one whose wait ended (its file is still missing)
    EXPECT_EQ(std::string(jobs[0].responseFile), last);
}

TEST(ShownProgramme, ANextProgrammeThatBeganIsShownAsNow) {
    zavo::GuideChannel c;
    c.nowName = u"早间新闻";
    c.nowTime = u"20:00";
    c.nextName = u"天气";
    c.nextTime = u"20:30";
    zavo::ShownProgramme running = zavo::ShowProgramme(c, 20 * 3600 + 15 * 60);
    EXPECT_EQ(running.nowName, u"早间新闻");
    EXPECT_EQ(running.nextName, u"天气");
    // 15 of 30 minutes have passed.
    EXPECT_DOUBLE_EQ(running.progress, 0.5);
    zavo::ShownProgramme later = zavo::ShowProgramme(c, 20 * 3600 + 31 * 60);
    EXPECT_EQ(later.nowName, u"天气");
    EXPECT_EQ(later.nowTime, u"20:30");
    EXPECT_TRUE(later.nextName.empty() && later.nextTime.empty());
    EXPECT_LT(later.progress, 0);  // the next one's end is unknown: no bar
    // The clock is the same 20:31 as above, but a start time that cannot be parsed does not count
    // as begun, so the current programme stays and the negative progress again means no bar.
    c.nextTime = u"20:30:00";
    zavo::ShownProgramme unparsed = zavo::ShowProgramme(c, 20 * 3600 + 31 * 60);
    EXPECT_EQ(unparsed.nowName, u"早间新闻");
    EXPECT_LT(unparsed.progress, 0);
}

}  // namespace
