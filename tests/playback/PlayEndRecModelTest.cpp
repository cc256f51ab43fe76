// The end-of-play panel's logic without widgets: the requests it hands the
// queue, the notices it reads back (late, failed and broken answers), the
// pictures by path, pages and dots, the pointer's zones and the recorded
// messages of a press on an item, in the gap and on the replay button.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BoundedCopy.h"
#include "CMorvaneHttp.h"
#include "MainWindowMessages.h"
#include "PlayEndRecModel.h"
#include "ResponseCache.h"
#include "ScratchFolder.h"
#include "TextCoding.h"

namespace zavo {
namespace {

using test::FileExists;
using test::ReadFile;
using test::WriteFile;

// The fields of a request the tests compare, in the order the push port fills them. A copy is kept
// because the test looks at the request after the call that made it has returned.
struct Job {
    std::string verb, url, file, tag;
};

struct Post {
    unsigned message;
    WParam wParam;
    LParam lParam;
};

std::string Item(const std::string& id, const std::string& title = "", const std::string& pic = "",
                 const std::string& hot = "10") {
    return "<item><id>" + id + "</id><title>" + (title.empty() ? "片" + id : title) +
           "</title><url>http://media.test/vod/" + id + ".mp4</url><pic>" + pic +
           "</pic><hot>" + hot + "</hot></item>";
}

// Ids run upward from firstId, so Doc(2, 500) holds 500 and 501, and tests can tell from the first
// row's id which answer is on show. The items carry no picture, which keeps picture requests out
// of the job list.
std::string Doc(int n, int firstId = 1) {
    std::string body = "<root>";
    for (int i = 0; i < n; ++i) body += Item(std::to_string(firstId + i));
    return body + "</root>";
}

// The record starts zeroed, so fields not set here are 0 or empty. The address follows the same
// pattern as Item(), with the id in the file name.
PlayItem Video(const char* id, int memorytime = 0) {
    PlayItem v{};
    CopyText(v.id, id);
    CopyText(v.title, "Film");
    CopyText(v.url, (std::string("http://media.test/vod/") + id + ".mp4").c_str());
    v.memorytime = memorytime;
    return v;
}

// Drives the model through its ports. What it asks for lands in jobs, posts and loads, and the
// test plays the network by writing an answer file and then calling OnRequestDone with the tag of
// the request. No notice arrives by itself, so late, swapped and missing answers can be staged in
// any order.
class EndRecModel : public ::testing::Test {
protected:
    EndRecModel() {
        PlayEndRecPorts ports;
        ports.self = 77;
        ports.push = [this](const RequestJob& j) {
            jobs.push_back({j.verb, j.url, j.responseFile, j.tag});
        };
        ports.post = [this](unsigned m, WParam w, LParam l) { posts.push_back({m, w, l}); };
        // A picture file decodes when it holds "picture".
        ports.loadPicture = [this](const std::string& path, bool fresh) {
            // The prefix records whether the model asked for a fresh read, which lets a test tell
            // a picture that has just arrived from one found in the cache.
            loads.push_back((fresh ? "fresh " : "") + path);
            // Missing and Undecodable have to stay apart: the model asks for both pictures again,
            // but for an undecodable one it also deletes the file that is there.
            bool exists = false;
            std::string body = ReadFile(path, &exists);
            if (!exists)
                return EndRecPicture::Missing;
            return body == "picture" ? EndRecPicture::Loaded : EndRecPicture::Undecodable;
        };
        ports.apiHost = "api.test:81";
        // Passed with its trailing slash. The paths the model reports are compared as text with
        // Cache(), which puts one slash between folder and name.
        ports.cacheFolder = cache.Path() + "/";
        model = std::make_unique<PlayEndRecModel>(ports);
        model->SetViewWidth(600);
        // The size sets the edges of the replay zone. The hover test finds it from 403 to 522
        // across and from 183 to 282 down, which is 120 by 100.
        model->SetReplaySize(120, 100);
    }

    std::string Cache(const std::string& name) const { return cache.Path() + "/" + name; }
    std::string PicturePath(const std::string& url) const {
        // Uses the program's own mapping from address to file name, so a test can put a picture
        // where the model will look without spelling out the name.
        return Cache(CMorvaneHttp::UrlToFileName(url.c_str()));
    }

    // Start, then the general list arrives with this body.
    void StartWithGeneral(const std::string& body) {
        // Start has to come first because GeneralFile() contains the stamp, and the file has to be
        // written before the notice because the notice makes the model read it. Clearing the jobs
        // afterwards lets a test take jobs[0] as the first request of its own.
        model->Start();
        WriteFile(model->GeneralFile(), body);
        model->OnRequestDone("03");
        jobs.clear();
    }
    // The related answer of the last RequestRelated arrives with this body.
    bool RelatedArrives(const std::string& body) {
        // Needs the related request to be the newest job: its tag carries the current generation,
        // and back() on an empty list is undefined. A test that wants an outdated notice saves the
        // older tag and calls OnRequestDone itself.
        WriteFile(model->RelatedFile(), body);
        return model->OnRequestDone(jobs.back().tag.c_str());
    }

    test::ScratchFolder cache;
    std::vector<Job> jobs;
    std::vector<Post> posts;
    std::vector<std::string> loads;
    // Declared last and therefore destroyed first, while the folder and the vectors its ports
    // write to still exist.
    std::unique_ptr<PlayEndRecModel> model;
};

TEST_F(EndRecModel, StartAsksForTheGeneralListIntoItsMinuteStampedFile) {
    model->Start();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].verb, "GET");
    EXPECT_EQ(jobs[0].url, "http://api.test:81/Client/endRec");
    EXPECT_EQ(jobs[0].tag, "03");
    const std::string stamp = model->Stamp();
    // Four characters for the first number, two for each of the other four and the underscore: 4 +
    // 8 + 1 = 13.
    EXPECT_EQ(stamp.size(), 13u);  // "%4d%02d%02d%02d%02d_"
    EXPECT_EQ(stamp.back(), '_');
    EXPECT_EQ(jobs[0].file, Cache(stamp + "EndRec"));
    EXPECT_EQ(model->ItemCount(), 0);
    EXPECT_EQ(model->PageCount(), 0);
}

TEST_F(EndRecModel, StartShowsTheCachedGeneralListBeforeItsAnswer) {
    // The file of this minute and of the next (the clock may turn meanwhile).
    char now[kStampSize] = {};
    MakeStamp(StampPrecision::Minute, now);
    WriteFile(Cache(std::string(now) + "EndRec"), Doc(4));
    model->Start();
    // If the minute turned between MakeStamp and Start, the model looked for a different file and
    // found none. The list is then written under the stamp it really used and Start runs again.
    if (std::string(model->Stamp()) != now) {
        WriteFile(model->GeneralFile(), Doc(4));
        model->Start();
    }
    EXPECT_EQ(model->ItemCount(), 4);
    EXPECT_EQ(model->ShownList(), PlayEndRecModel::Shown::General);
    // Start may have run twice by now, so the newest job is checked and not the first. A cached
    // list does not spare the request.
    EXPECT_EQ(jobs.back().url, "http://api.test:81/Client/endRec");
}

TEST_F(EndRecModel, SevenItemsGiveThreePagesTheLastWithOneRow) {
    StartWithGeneral(Doc(7));
    EXPECT_EQ(model->ItemCount(), 7);
    // Three rows to a page: seven items fill pages of 3, 3 and 1.
    EXPECT_EQ(model->PageCount(), 3);
    ASSERT_NE(model->RowItem(0), nullptr);
    EXPECT_STREQ(model->RowItem(0)->id, "1");
    EXPECT_STREQ(model->RowItem(2)->id, "3");
    const int x0 = model->DotsX0();
    // Dots are 27 pixels apart. An offset of 58 divided by 27 gives 2, the third dot, whose page
    // starts at the seventh item.
    EXPECT_TRUE(model->PressAt(x0 + 27 * 2 + 4, 370));
    EXPECT_EQ(model->Page(), 2);
    ASSERT_NE(model->RowItem(0), nullptr);
    EXPECT_STREQ(model->RowItem(0)->id, "7");
    EXPECT_EQ(model->RowItem(1), nullptr);
    EXPECT_EQ(model->RowItem(2), nullptr);
}

// With whole-number division, width 600 gives (600 - 189) / 2 = 205, and the expected 260 means a
// shift of 55 to the right. Width 1000 gives 405, and the expected 85 means 320 to the left.
struct DotsRow {
    int width;
    int x0;  // seven items: (width - 189) / 2 and the width's shift
};

class EndRecDots : public EndRecModel, public ::testing::WithParamInterface<DotsRow> {};

TEST_P(EndRecDots, ADotTurnsToItsPageAndNothingBesideTheDotsDoes) {
    StartWithGeneral(Doc(7));
    // Replaces the 600 of the fixture after the list has been loaded, so the dots must follow a
    // change of width.
    model->SetViewWidth(GetParam().width);
    ASSERT_EQ(model->DotsX0(), GetParam().x0);
    const int x0 = GetParam().x0;
    EXPECT_TRUE(model->PressAt(x0 + 27 + 26, 377));  // the last pixel of dot 1's span
    EXPECT_EQ(model->Page(), 1);
    // Three dots cover offsets 0 to 80, so 81 is the first pixel beyond them.
    EXPECT_FALSE(model->PressAt(x0 + 27 * 3, 372));  // a fourth dot does not exist
    EXPECT_FALSE(model->PressAt(x0 - 1, 372));
    EXPECT_FALSE(model->PressAt(x0 + 5, 378));  // below the dots
    // The page turned to before must survive the three refused presses. A press that fell back to
    // page 0 would go unnoticed if the test had started there.
    EXPECT_EQ(model->Page(), 1);
    EXPECT_TRUE(model->PressAt(x0, 367));
    EXPECT_EQ(model->Page(), 0);
}

INSTANTIATE_TEST_SUITE_P(Widths, EndRecDots,
                         ::testing::Values(DotsRow{400, 245}, DotsRow{600, 260}, DotsRow{850, 235},
                                           DotsRow{1000, 85}));

TEST_F(EndRecModel, RelatedVideosReplaceTheGeneralListOnlyWhenTheyArrive) {
    StartWithGeneral(Doc(7));
    // Leaves the first page on purpose: the page must stay 1 while the answer is awaited and
    // return to 0 when the related list takes over.
    model->PressAt(model->DotsX0() + 27, 370);  // page 1
    model->RequestRelated(Video("301"));
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].url, "http://api.test:81/Client/relatedVod/id/301");
    EXPECT_EQ(jobs[0].file, Cache(std::string(model->Stamp()) + "PlayEndRec301"));
    // The generation in the tag ties an answer to the RequestRelated call that asked for it. A
    // later call gets another tag, and the notice of the earlier one no longer counts.
    EXPECT_EQ(jobs[0].tag, "01_" + std::to_string(model->Generation()));
    // Until the answer comes the general list stays, as it was.
    EXPECT_EQ(model->ShownList(), PlayEndRecModel::Shown::General);
    EXPECT_EQ(model->ItemCount(), 7);
    EXPECT_EQ(model->Page(), 1);

    EXPECT_TRUE(RelatedArrives(Doc(2, 500)));
    EXPECT_EQ(model->ShownList(), PlayEndRecModel::Shown::Related);
    EXPECT_EQ(model->ItemCount(), 2);
    EXPECT_EQ(model->Page(), 0);
    EXPECT_STREQ(model->RowItem(0)->id, "500");
    EXPECT_STREQ(model->CurrentVideo().id, "301");

    // The next video empties the related list and shows the general one.
    const std::string oldTag = jobs.back().tag;
    // The old tag is saved above because this call adds a new job, and jobs.back() then belongs to
    // 302.
    model->RequestRelated(Video("302"));
    EXPECT_TRUE(model->RelatedItems().empty());
    EXPECT_EQ(model->ShownList(), PlayEndRecModel::Shown::General);
    EXPECT_EQ(model->ItemCount(), 7);
    // The answer for 301 coming late is dropped.
    EXPECT_FALSE(model->OnRequestDone(oldTag.c_str()));
    EXPECT_EQ(model->ShownList(), PlayEndRecModel::Shown::General);
    EXPECT_TRUE(RelatedArrives(Doc(3, 600)));
    EXPECT_STREQ(model->RowItem(0)->id, "600");
}

// The file name cannot tell these two answers apart, so the generation in the tag has to. Were the
// first notice accepted, the list of a1 would be shown as belonging to b2.
TEST_F(EndRecModel, ALateAnswerInTheSharedFileIsNotTakenForTheCurrentVideo) {
    StartWithGeneral(Doc(7));
    // Ids that are not all digits share one file.
    model->RequestRelated(Video("a1"));
    const std::string first = jobs.back().tag;
    model->RequestRelated(Video("b2"));
    EXPECT_EQ(model->RelatedFile(), Cache(std::string(model->Stamp()) + "PlayEndRec"));
    // a1's transfer ends last of the two, but its notice comes first.
    WriteFile(model->RelatedFile(), Doc(2, 100));
    // The file holds a well-formed list of two items at this moment, so the refusal can come from
    // the outdated tag alone.
    EXPECT_FALSE(model->OnRequestDone(first.c_str()));
    EXPECT_EQ(model->ShownList(), PlayEndRecModel::Shown::General);
    EXPECT_TRUE(RelatedArrives(Doc(2, 200)));
    EXPECT_STREQ(model->RowItem(0)->id, "200");
}

TEST_F(EndRecModel, AGeneralAnswerAfterTheRelatedOneLeavesTheRelatedShown) {
    StartWithGeneral(Doc(3));
    model->RequestRelated(Video("301"));
    EXPECT_TRUE(RelatedArrives(Doc(2, 500)));
    WriteFile(model->GeneralFile(), Doc(6, 700));
    // False means that nothing on show has changed, not that the answer was thrown away. The list
    // is kept behind the related one, as the next request proves.
    EXPECT_FALSE(model->OnRequestDone("03"));
    EXPECT_EQ(model->ShownList(), PlayEndRecModel::Shown::Related);
    EXPECT_STREQ(model->RowItem(0)->id, "500");
    // The new general list is what the next video shows until its own arrive.
    model->RequestRelated(Video("302"));
    EXPECT_EQ(model->ItemCount(), 6);
    EXPECT_STREQ(model->RowItem(0)->id, "700");
}

// Each bad body is fed to both lists in turn. A refused answer must leave the five items in place,
// since an emptied panel would be worse than an older list.
TEST_F(EndRecModel, BrokenOrFailedAnswersKeepWhatIsShown) {
    std::string deep;
    for (int i = 0; i < 5000; ++i) deep += "<a>";
    const struct {
        const char* name;
        // The body cut at half still contains its first item complete, yet it is refused as a
        // whole: a damaged document is not taken as far as it goes.
        std::string body;
    } kBad[] = {
        {"not xml", "\xff\xfe garbage"},
        {"another root", "<html><item><id>9</id></item></html>"},
        {"404 error document", "<root><error>no such video</error></root>"},
        {"empty", ""},
        {"cut at half", Doc(3, 900).substr(0, Doc(3, 900).size() / 2)},
        {"only strangers", "<root><video><id>9</id></video><item/></root>"},
        {"nesting past the limit", "<root>" + deep + "</root>"},
    };
    StartWithGeneral(Doc(5));
    for (const auto& c : kBad) {
        SCOPED_TRACE(c.name);
        // Asking again in each round makes the tag current, so the false below comes from the body
        // and not from an outdated notice.
        model->RequestRelated(Video("301"));
        EXPECT_FALSE(RelatedArrives(c.body));
        EXPECT_EQ(model->ShownList(), PlayEndRecModel::Shown::General);
        EXPECT_EQ(model->ItemCount(), 5);
        // The general list's own answer broken in the same way.
        WriteFile(model->GeneralFile(), c.body);
        EXPECT_FALSE(model->OnRequestDone("03"));
        EXPECT_EQ(model->ItemCount(), 5);
    }
    // No answer file at all (the request failed): nothing changes either.
    model->RequestRelated(Video("303"));
    // Video 303 is used because no round above wrote its file. The file of 301 still exists from
    // the loop and would not stand for a failed request.
    EXPECT_FALSE(model->OnRequestDone(jobs.back().tag.c_str()));
    EXPECT_EQ(model->ItemCount(), 5);
}

TEST_F(EndRecModel, OddFieldsAreReadAsFarAsTheyGo) {
    const std::string longTitle(5000, 'x');
    // Five children, three of them usable: the stranger is no item, and the last item has text but
    // no id.
    const std::string body = "<root><stranger><id>1</id></stranger>" +
                             Item("7", longTitle, "", "-1234") + Item("8", "", "", "abc") +
                             Item("9", "", "", "99999999999") + "<item>loose text</item></root>";
    StartWithGeneral(body);
    ASSERT_EQ(model->ItemCount(), 3);
    const auto& items = model->ShownItems();
    // Positions count every child of the root from 0, so item 7 behind one stranger is at 1.
    // Picture tags carry the same number.
    EXPECT_EQ(items[0].position, 1);  // strangers still count
    // A sign is accepted, and text without digits reads as 0. For the number with eleven digits
    // the test only requires that the item itself survives.
    EXPECT_EQ(items[0].hot, -1234);
    EXPECT_GT(items[0].title.size(), 0u);
    EXPECT_EQ(items[1].hot, 0);
    // A press on the long title still gives a terminated record.
    model->PressAt(40, 100);
    ASSERT_FALSE(posts.empty());
    const PlayItem& played = model->PlayRecord();
    // The 5000 characters do not fit the fixed field. The copy has to be cut with room left for
    // the terminating zero, because receivers read the field as a C string.
    EXPECT_LT(std::strlen(played.title), sizeof played.title);
    EXPECT_STREQ(played.id, "7");
}

// An id comes from outside and goes to two places. In the address its reserved characters are
// escaped, so the slashes in "a b/../c" become %2F and the id stays a single path segment. In the
// file name it appears only if it is all digits; otherwise the shared name without an id is used,
// and no id can lead out of the cache folder.
TEST_F(EndRecModel, TheIdEntersThePathEncodedAndTheFileNameOnlyAsDigits) {
    const struct {
        const char* id;
        const char* path;  // "" : no request
        const char* file;
    } kCases[] = {
        {"301", "/Client/relatedVod/id/301", "PlayEndRec301"},
        {"a b/../c", "/Client/relatedVod/id/a%20b%2F..%2Fc", "PlayEndRec"},
        {"12?x=%", "/Client/relatedVod/id/12%3Fx%3D%25", "PlayEndRec"},
        {"\xD6\xD0", "/Client/relatedVod/id/%D6%D0", "PlayEndRec"},
        {"", "", ""},
    };
    model->Start();
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.id);
        jobs.clear();
        model->RequestRelated(Video(c.id));
        if (c.path[0] == '\0') {
            EXPECT_TRUE(jobs.empty());
            // The path of the case before must be cleared as well, otherwise the file of another
            // video would pass for this one's.
            EXPECT_EQ(model->RelatedFile(), "");
            continue;
        }
        ASSERT_EQ(jobs.size(), 1u);
        EXPECT_EQ(jobs[0].url, std::string("http://api.test:81") + c.path);
        EXPECT_EQ(jobs[0].file, Cache(std::string(model->Stamp()) + c.file));
    }
}

TEST_F(EndRecModel, PicturesAreAskedForOnceMissingAndGoToTheItemsOfTheirPath) {
    const std::string a = "http://media.test/pic/a.jpg", b = "http://media.test/pic/b.jpg";
    const std::string cached = "http://media.test/pic/cached.jpg";
    const std::string broken = "http://media.test/pic/broken.jpg";
    WriteFile(PicturePath(cached), "picture");
    WriteFile(PicturePath(broken), "<html>error page</html>");
    model->Start();
    WriteFile(model->GeneralFile(), "<root><x/>" + Item("1", "", a) + Item("2", "", b) +
                                        Item("3", "", cached) + Item("4", "", broken) +
                                        Item("5") + "</root>");
    // Drops the request for the general list, so that the indexes below count picture requests
    // from 0.
    jobs.clear();
    EXPECT_TRUE(model->OnRequestDone("03"));

    // Missing and undecodable ones are asked for; the broken file is gone.
    ASSERT_EQ(jobs.size(), 3u);
    EXPECT_EQ(jobs[0].url, a);
    EXPECT_EQ(jobs[0].file, PicturePath(a));
    // A picture tag is 02, the position in two digits and the cache path. The x element takes
    // position 0, so the first item is 01 and the broken one, fourth among the items, is 04.
    EXPECT_EQ(jobs[0].tag, "02_01_" + PicturePath(a));
    EXPECT_EQ(jobs[1].tag, "02_02_" + PicturePath(b));
    EXPECT_EQ(jobs[2].tag, "02_04_" + PicturePath(broken));
    // Had the error page stayed in the cache, it would be found again in place of the picture.
    EXPECT_FALSE(FileExists(PicturePath(broken)));
    EXPECT_EQ(model->ShownItems()[4].picturePath, "");

    // b arrives under a wrong position: it still goes by its path.
    WriteFile(PicturePath(b), "picture");
    loads.clear();
    // The position in a tag may be out of date once another list is shown, so the path decides
    // which items get the picture.
    EXPECT_TRUE(model->OnRequestDone(("02_07_" + PicturePath(b)).c_str()));
    EXPECT_EQ(loads, std::vector<std::string>{"fresh " + PicturePath(b)});
    // A path no item has is not even read; an error page is deleted.
    loads.clear();
    // The path lies in the cache folder, yet no item on show uses it, so the notice ends before
    // any file is read.
    EXPECT_FALSE(model->OnRequestDone(("02_01_" + Cache("other.jpg")).c_str()));
    EXPECT_TRUE(loads.empty());
    WriteFile(PicturePath(a), "<html>404</html>");
    EXPECT_FALSE(model->OnRequestDone(jobs[0].tag.c_str()));
    EXPECT_FALSE(FileExists(PicturePath(a)));
    // Tags without a path or with a kind we never asked for.
    for (const char* tag : {"02_01_", "02_", "02", "04", "", "x3", "01", "01_x", "03_1"})
        EXPECT_FALSE(model->OnRequestDone(tag)) << tag;
    EXPECT_FALSE(model->OnRequestDone(nullptr));
}

TEST_F(EndRecModel, APressOnAnItemPlaysItAndOpensItsPage) {
    StartWithGeneral("<root>" + Item("301", "山海长歌") + Item("302") + "</root>");
    model->PressAt(100, 120);
    ASSERT_EQ(posts.size(), 4u);
    EXPECT_EQ(posts[0].message, UM_PLAYER_KEYS);
    // The message that switches the player's keys on comes before the play request, and the click
    // is counted last.
    EXPECT_EQ(posts[0].wParam, 1u);
    EXPECT_EQ(posts[1].message, UM_PLAY);
    EXPECT_EQ(posts[1].lParam, kPlayKindVideo);
    EXPECT_EQ(posts[2].message, UM_SHOW_INFO_PAGE);
    EXPECT_EQ(posts[2].wParam, 301u);
    EXPECT_EQ(posts[2].lParam, kInfoPageVideo);
    EXPECT_EQ(posts[3].message, UM_USAGE_EVENT);
    EXPECT_EQ(posts[3].wParam, 0u);
    EXPECT_EQ(posts[3].lParam, kUsageClickEndPanel);
    // The message carries a pointer and is handled after the press has returned, so the record
    // must belong to the model. A record on the stack would be gone by then.
    const auto* record = reinterpret_cast<const PlayItem*>(posts[1].wParam);
    EXPECT_EQ(record, &model->PlayRecord());  // lives with the panel
    EXPECT_STREQ(record->id, "301");
    EXPECT_STREQ(record->url, "http://media.test/vod/301.mp4");
    // The document is UTF-8, while the record's title is in the code page of WideToOem, so the
    // expected bytes are made by the same conversion.
    char gbk[64] = {};
    ASSERT_NE(WideToOem(u"山海长歌", gbk, sizeof gbk), nullptr);
    EXPECT_STREQ(record->title, gbk);
    EXPECT_EQ(record->switchMode, 0);
    EXPECT_EQ(record->memorytime, 0);

    // Row 1 is the second item.
    posts.clear();
    // Rows are 73 pixels high and start 97 apart: row 0 covers 76 to 148, and row 1 begins at 173.
    model->PressAt(40, 173);
    ASSERT_EQ(posts.size(), 4u);
    EXPECT_EQ(posts[2].wParam, 302u);
}

// The list area is one zone and the rows lie inside it. A press in the area counts as a click even
// in a gap or on an empty row; one pixel outside, at x 29 or 359 or at y 75, nothing is posted.
TEST_F(EndRecModel, PressesBesideItemsOnlyCountTheClick) {
    StartWithGeneral(Doc(1));
    const struct {
        int x, y;
        std::vector<unsigned> posted;
    } kCases[] = {
        {100, 160, {UM_PLAYER_KEYS, UM_USAGE_EVENT}},  // between rows 0 and 1
        {100, 200, {UM_PLAYER_KEYS, UM_USAGE_EVENT}},  // row 1 without an item
        {358, 76, {UM_PLAYER_KEYS, UM_PLAY, UM_SHOW_INFO_PAGE, UM_USAGE_EVENT}},
        {359, 100, {}},  // right of the list
        {29, 100, {}},
        {100, 75, {}},
    };
    for (const auto& c : kCases) {
        posts.clear();
        model->PressAt(c.x, c.y);
        std::vector<unsigned> got;
        for (const Post& p : posts) got.push_back(p.message);
        EXPECT_EQ(got, c.posted) << c.x << "," << c.y;
    }
}

TEST_F(EndRecModel, ReplayPlaysTheCurrentVideoFromTheStart) {
    StartWithGeneral(Doc(3));
    model->PressAt(410, 190);
    EXPECT_TRUE(posts.empty());  // nothing was played yet

    // This call also hands the model the video that has just been played, which the replay button
    // then uses. Without it there is nothing to replay.
    model->RequestRelated(Video("301", 83000));
    model->PressAt(410, 190);
    // Two messages against the four of an item: replay neither switches the keys nor opens an
    // information page.
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[0].message, UM_PLAY);
    EXPECT_EQ(posts[0].lParam, kPlayKindVideo);
    EXPECT_EQ(posts[1].message, UM_USAGE_EVENT);
    EXPECT_EQ(posts[1].lParam, kUsageClickEndPanel);
    const auto* record = reinterpret_cast<const PlayItem*>(posts[0].wParam);
    EXPECT_STREQ(record->id, "301");
    EXPECT_STREQ(record->title, "Film");
    // The stored position of 83000 is set to 0 in the record sent, so the replay begins at the
    // start and does not resume near the end.
    EXPECT_EQ(record->memorytime, 0);
    EXPECT_EQ(model->CurrentVideo().memorytime, 83000);  // the panel's copy is untouched
}

// The hover value is the row number from 0 to 2, 3 for the replay button and -1 for neither. Both
// edges of the button are tried: 522 and 282 still belong to it, 523 and 283 do not.
TEST_F(EndRecModel, HoverFollowsTheRowsThatHoldItemsAndTheReplayBackground) {
    StartWithGeneral(Doc(2));
    const struct {
        int x, y, hover;
    } kCases[] = {
        {30, 76, 0},     {358, 148, 0},  {100, 149, -1}, {100, 173, 1},  {100, 245, 1},
        {100, 300, -1},  // row 2 holds nothing
        {359, 100, -1},  {403, 183, 3},  {522, 282, 3},  {523, 200, -1}, {450, 283, -1},
    };
    for (const auto& c : kCases) {
        model->MoveAt(c.x, c.y);
        EXPECT_EQ(model->Hovered(), c.hover) << c.x << "," << c.y;
        // The hand cursor must agree with the hover at every point, or the pointer would promise a
        // click where there is nothing to press.
        EXPECT_EQ(model->OverHand(c.x, c.y), c.hover != -1) << c.x << "," << c.y;
    }
    model->MoveAt(100, 100);
    // The result says whether the hover changed. Both points lie in row 0, so the second move
    // reports false.
    EXPECT_FALSE(model->MoveAt(101, 101));  // no change, no repaint
    EXPECT_TRUE(model->Leave());
    EXPECT_EQ(model->Hovered(), -1);
    EXPECT_FALSE(model->Leave());
}

// With no items there are no dots either, so a press where the first dot would be turns no page. A
// press in the list area behaves as it does on an empty row.
TEST_F(EndRecModel, WithNothingLoadedOnlyTheClickIsCounted) {
    model->Start();
    EXPECT_FALSE(model->PressAt(model->DotsX0() + 2, 370));
    EXPECT_EQ(model->Page(), 0);
    EXPECT_TRUE(posts.empty());
    EXPECT_FALSE(model->MoveAt(100, 100));
    EXPECT_EQ(model->Hovered(), -1);
    model->PressAt(100, 100);
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[0].message, UM_PLAYER_KEYS);
    EXPECT_EQ(posts[1].message, UM_USAGE_EVENT);
    EXPECT_EQ(model->RowItem(0), nullptr);
}

TEST_F(EndRecModel, WheelTurnsPagesWithinTheList) {
    model->Start();
    EXPECT_FALSE(model->Wheel(-1));  // nothing loaded
    WriteFile(model->GeneralFile(), Doc(7));
    model->OnRequestDone("03");
    EXPECT_FALSE(model->Wheel(1));
    // A negative step goes to the next page, a positive one back. From page 0 two steps reach page
    // 2, the last of seven items, and the third is refused rather than wrapping round.
    EXPECT_TRUE(model->Wheel(-1));
    EXPECT_TRUE(model->Wheel(-1));
    EXPECT_FALSE(model->Wheel(-1));
    EXPECT_EQ(model->Page(), 2);
    EXPECT_TRUE(model->Wheel(1));
    EXPECT_EQ(model->Page(), 1);
}

}  // namespace
}  // namespace zavo
