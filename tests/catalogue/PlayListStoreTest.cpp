// The play list store's operations: starting and choosing the next entry,
// adding from the library, the search view, local files and pushes, resume
// positions, removing, and the panel's commands.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "BoundedCopy.h"
#include "FilmListMessages.h"
#include "PlayListTestKit.h"
#include "ScratchFolder.h"

namespace zavo::test {
namespace {

const std::string kTele = "http://h/Client/videoGroupList/type/tele/get/";
const std::string kColu = "http://h/Client/videoGroupList/type/colu/get/";

std::string Tele(const std::string& id, const std::string& episodes) {
    return GroupXml(id, "g" + id, kTele + id, episodes);
}

PlayItem Item(const char* id, const char* title = "", const char* url = "") {
    PlayItem item{};
    CopyText(item.id, id);
    CopyText(item.title, title);
    CopyText(item.url, url);
    return item;
}

class PlayListStoreTest : public ::testing::Test {
protected:
    ScratchFolder dir;
    std::string path = dir.File("PlayListInfoXML");
    RecordingNotices notices;
    PlayListStore store{notices, path};

    void Load(const std::string& entries) {
        ASSERT_TRUE(WriteFile(path, PlayListXml(entries)));
        store.LoadPlayList();
    }
    std::string List(bool details = false) const { return Describe(store.Entries(), details); }
    std::string FileList() const { return DescribeFile(path, true); }
    // Only the play and end-panel notices, the choice NextEntry made.
    std::string Outcome() const {
        std::string out;
        for (const std::string& line : notices.log) {
            if (line.rfind("play", 0) == 0 || line.rfind("end", 0) == 0 ||
                line.rfind("channel", 0) == 0)
                out += (out.empty() ? "" : "; ") + line;
        }
        return out;
    }
};

// --- Next entry -------------------------------------------------------------

struct NextCase {
    const char* name;
    std::string entries;
    int order;
    const char* start;  // the episode or video started first; "" starts nothing
    int request;
    std::string outcome;
    friend void PrintTo(const NextCase& c, std::ostream* os) { *os << c.name; }
};

class NextEntryTest : public PlayListStoreTest, public ::testing::WithParamInterface<NextCase> {};

TEST_P(NextEntryTest, ChoosesByPlayOrderAndStopsAtAnotherSeries) {
    const NextCase& c = GetParam();
    Load(c.entries);
    ASSERT_TRUE(store.ChangeOrder(c.order));
    if (c.start[0] != '\0') {
        PlayListEntry* start = store.FindVideoById(c.start);
        ASSERT_NE(start, nullptr);
        store.StartEntry(start);
    }
    notices.log.clear();
    store.NextEntry(c.request);
    EXPECT_EQ(Outcome(), c.outcome);
}

const std::string kAB = Tele("100", EpisodeXml("e1") + EpisodeXml("e2"));

INSTANTIATE_TEST_SUITE_P(
    Cases, NextEntryTest,
    ::testing::Values(
        NextCase{"sequential_next_episode", kAB + VideoXml("9", "v"), 0, "e1", 0, "play e2"},
        NextCase{"sequential_after_the_last_episode_a_single_video", kAB + VideoXml("9", "v"), 0,
                 "e2", 0, "play 9"},
        NextCase{"sequential_into_another_tele_series_ends", kAB + Tele("200", EpisodeXml("e3")), 0,
                 "e2", 0, "end 1"},
        NextCase{"sequential_at_the_end_ends", kAB, 0, "e2", 0, "end 1"},
        NextCase{"asked_at_the_end_ends_with_0", kAB, 0, "e2", kNextAsked, "end 0"},
        NextCase{"loop_comes_round_to_the_first_entry", VideoXml("9", "v") + kAB, 1, "e2", 0,
                 "play 9"},
        NextCase{"loop_within_one_group", kAB, 1, "e2", 0, "play e1"},
        NextCase{"single_loop_repeats", kAB + VideoXml("9", "v"), 2, "e1", 0, "play e1"},
        NextCase{"top_level_video_sequential", VideoXml("9", "v") + kAB, 0, "9", 0, "end 1"},
        NextCase{"top_level_video_loop", VideoXml("9", "v") + kAB, 1, "9", kNextAsked, "end 0"},
        NextCase{"top_level_video_single_loop", VideoXml("9", "v"), 2, "9", 0, "end 1"},
        NextCase{"an_empty_group_is_passed_over",
                 kAB + GroupXml("400", "empty", kTele + "400", "") + VideoXml("9", "v"), 0, "e2", 0,
                 "play 9"},
        NextCase{"columns_set_no_series_and_do_not_stop",
                 GroupXml("300", "c", kColu + "300", EpisodeXml("e4")) +
                     GroupXml("301", "d", kColu + "301", EpisodeXml("e5")),
                 0, "e4", 0, "play e5"},
        NextCase{"nothing_started_from_the_list_ends", kAB, 0, "", 0, "end 1"}),
    [](const ::testing::TestParamInfo<NextCase>& info) { return std::string(info.param.name); });

TEST_F(PlayListStoreTest, NextEntryStartsMarksAndSavesTheChosenEpisode) {
    Load(kAB);
    store.StartEntry(store.FindVideoById("e1"));
    notices.log.clear();
    store.NextEntry(kNextAfterEnd);
    EXPECT_EQ(notices.log, (std::vector<std::string>{"play e2", "info 0,0", "select e2"}));
    EXPECT_STREQ(store.CurrentItem().id, "e2");
    EXPECT_EQ(FileList(), "[100: e1* e2*]");
}

TEST_F(PlayListStoreTest, APlayNoticeCarriesTheStoresItemThatOutlivesTheEntry) {
    Load(kAB + VideoXml("9", "v", "http://v/9"));
    store.StartEntry(store.FindVideoById("9"));
    ASSERT_EQ(notices.lastPlayed, &store.CurrentItem());
    store.RemoveEntry(store.FindVideoById("9"));
    ASSERT_TRUE(store.ChangeFilter(1));  // reloads every entry
    EXPECT_STREQ(notices.lastPlayed->url, "http://v/9");
    store.NextEntry(kNextAsked);  // the current item is gone from the list
    EXPECT_EQ(notices.log.back(), "end 0");
}

TEST_F(PlayListStoreTest, EachMessageRunsItsOperation) {
    Load(kAB);
    store.StartEntry(store.FindVideoById("e1"));
    notices.log.clear();
    EXPECT_TRUE(store.HandleMessage(UM_PLAYLIST_NEXT, kNextAsked, 0));
    EXPECT_EQ(Outcome(), "play e2");
    EXPECT_TRUE(store.HandleMessage(UM_PLAYLIST_ORDER, 2, 0));
    EXPECT_TRUE(store.HandleMessage(UM_PLAYLIST_NEXT, kNextAsked, 0));
    EXPECT_EQ(Outcome(), "play e2; play e2");
    EXPECT_TRUE(store.HandleMessage(UM_PLAYLIST_FILTER, 1, 0));
    EXPECT_EQ(store.Filter(), 1);
    EXPECT_EQ(List(), "");
    EXPECT_TRUE(store.HandleMessage(UM_PLAYLIST_FILTER, 2, 0));
    EXPECT_EQ(List(true), "[100: e1* e2*]");
    EXPECT_EQ(UM_PLAYLIST_FILTER, 0x400u + 42);
    EXPECT_EQ(UM_PLAYLIST_ORDER, 0x400u + 52);
    EXPECT_EQ(UM_PLAYLIST_OPEN, 0x400u + 53);
    EXPECT_EQ(UM_PLAYLIST_CLEAR, 0x400u + 54);
    EXPECT_EQ(UM_PLAYLIST_PUSHED, 0x400u + 72);
    EXPECT_EQ(UM_PLAYLIST_ENDED, 0x400u + 73);
    EXPECT_EQ(UM_PLAYLIST_NEXT, 0x400u + 74);
    EXPECT_EQ(UM_PLAYLIST_RESUME, 0x400u + 75);
}

TEST_F(PlayListStoreTest, ASearchGroupIsNamedAfterTheLocalTime) {
    SearchHitInfo hit{};
    CopyText(hit.vid, "81");
    store.AddFromSearch({&hit, "g", {&hit}});
    const char* id = store.Entries()[0]->series->id;
    ASSERT_GT(std::strlen(id), 0u);
    EXPECT_EQ(std::strspn(id, "0123456789"), std::strlen(id)) << id;
    long value = std::atol(id);
    EXPECT_LE(value, 235959999L);
    EXPECT_LE(value % 100000L, 59999L);      // seconds and milliseconds
    EXPECT_LE(value / 100000L % 100L, 59L);  // minutes
}

TEST_F(PlayListStoreTest, LiveSourceLeavesNextAlone) {
    Load(kAB);
    store.StartEntry(store.FindVideoById("e1"));
    store.SetPlaySource(1);
    notices.log.clear();
    store.NextEntry(kNextAfterEnd);
    EXPECT_TRUE(notices.log.empty());
}

TEST_F(PlayListStoreTest, CurrentItemMissingFromTheListEnds) {
    Load(kAB);
    store.StartEntry(store.FindVideoById("e1"));
    store.SetCurrentItem(Item("e7"));
    notices.log.clear();
    store.NextEntry(kNextAsked);
    EXPECT_EQ(Outcome(), "end 0");
}

// --- Starting ---------------------------------------------------------------

TEST_F(PlayListStoreTest, StartingAnEpisodeGivesItsNoticesInOrder) {
    Load(kAB + GroupXml("300", "c", kColu + "300", EpisodeXml("34")) + VideoXml("9", "v"));
    store.StartEntry(store.FindVideoById("e2"));
    EXPECT_EQ(notices.log, (std::vector<std::string>{"stoptimer", "usage 2", "keys 1", "play e2",
                                                     "info 0,0", "select e2"}));
    EXPECT_EQ(store.CurrentSeriesId(), 100);
    EXPECT_EQ(store.PlaySource(), 2);
    notices.log.clear();
    store.StartEntry(store.FindVideoById("34"));  // a column shows its episode's page
    EXPECT_EQ(notices.Only("info"), "info 34,0; info 34,0");
    EXPECT_EQ(store.CurrentSeriesId(), 100);
    notices.log.clear();
    store.StartEntry(store.FindSeriesById("100"));  // a group is not played
    EXPECT_EQ(notices.log, (std::vector<std::string>{"stoptimer", "usage 2", "keys 1"}));
    EXPECT_EQ(FileList(), "[100: e1 e2*] [300: 34*] 9");
}

// --- Adding from the library --------------------------------------------------

struct LibraryCase {
    const char* name;
    std::string entries;
    bool grouped;
    int clicked;  // index among the library videos e1 e2 e3
    std::string list;
    std::string outcome;
    friend void PrintTo(const LibraryCase& c, std::ostream* os) { *os << c.name; }
};

class AddFromLibraryTest : public PlayListStoreTest,
                           public ::testing::WithParamInterface<LibraryCase> {};

TEST_P(AddFromLibraryTest, AddsRebuildsOrStarts) {
    const LibraryCase& c = GetParam();
    Load(c.entries);
    SeriesInfo group{};
    CopyText(group.id, "100");
    CopyText(group.title, "series");
    CopyText(group.url, (kTele + "100").c_str());
    group.total = 3;
    std::vector<PlayItem> videos = {Item("e1", "one", "http://v/1"),
                                    Item("e2", "two", "http://v/2"),
                                    Item("e3", "three", "http://v/3")};
    videos[1].memorytime = 999;  // a catalogue record brings no resume position
    PlayListStore::LibraryPick pick;
    pick.clicked = &videos[static_cast<std::size_t>(c.clicked)];
    if (c.grouped) {
        pick.group = &group;
        for (const PlayItem& v : videos) pick.groupVideos.push_back(&v);
    }
    store.AddFromLibrary(pick);
    EXPECT_EQ(List(true), c.list);
    EXPECT_EQ(FileList(), c.list);
    EXPECT_EQ(Outcome(), c.outcome);
    EXPECT_FALSE(store.AddedFromSearch());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AddFromLibraryTest,
    ::testing::Values(
        LibraryCase{"ungrouped_video_goes_on_top", VideoXml("5", "a"), false, 0, "e1* 5",
                    "play e1"},
        LibraryCase{"ungrouped_video_listed_is_started_again",
                    VideoXml("5", "a") + VideoXml("e1", "one", "http://v/1", 0, 400, 1), false, 0,
                    "5 e1@400*", "play e1"},
        LibraryCase{"grouped_video_brings_its_series", VideoXml("5", "a"), true, 1,
                    "[100: e1 e2* e3] 5", "play e2"},
        LibraryCase{"listed_series_is_rebuilt_on_top_keeping_marks",
                    VideoXml("5", "a") +
                        Tele("100", EpisodeXml("e1", "", "", 0, 300, 1) + EpisodeXml("e9")),
                    true, 2, "[100: e1@300* e2 e3*] 5", "play e3"},
        LibraryCase{"listed_video_without_its_series_is_started",
                    VideoXml("e2", "two", "http://v/2") + VideoXml("5", "a"), true, 1, "e2* 5",
                    "play e2"}),
    [](const ::testing::TestParamInfo<LibraryCase>& info) { return std::string(info.param.name); });

TEST_F(PlayListStoreTest, RebuiltGroupKeepsItsKeyAndTheMovedEpisodesTheirs) {
    Load(VideoXml("5", "a") + Tele("100", EpisodeXml("e1") + EpisodeXml("e2")));
    std::uint64_t groupKey = store.FindSeriesById("100")->key;
    std::uint64_t e2Key = store.FindVideoById("e2")->key;
    SeriesInfo group{};
    CopyText(group.id, "100");
    PlayItem e2 = Item("e2"), e3 = Item("e3");
    store.AddFromLibrary({&e3, &group, {&e2, &e3}});
    EXPECT_EQ(List(), "[100: e2 e3] 5");
    EXPECT_EQ(store.Entries()[0]->key, groupKey);
    EXPECT_EQ(store.FindVideoById("e2")->key, e2Key);
    EXPECT_EQ(store.FindVideoById("e2")->group, store.Entries()[0].get());
    EXPECT_EQ(store.FindVideoById("e1"), nullptr);
}

TEST_F(PlayListStoreTest, AddingUnderTheLocalFilterFirstShowsEverything) {
    Load(VideoXml("", "f.mp4", "/m/f.mp4", 1) + VideoXml("5", "a"));
    ASSERT_TRUE(store.ChangeFilter(1));
    EXPECT_EQ(List(), "L:f.mp4");
    PlayItem v = Item("7");
    notices.log.clear();
    store.AddFromLibrary({&v, nullptr, {}});
    EXPECT_EQ(notices.log.front(), "showall");
    EXPECT_EQ(store.Filter(), 2);
    EXPECT_EQ(List(), "7 L:f.mp4 5");
    EXPECT_EQ(FileList(), "7* L:f.mp4 5");
}

// --- Adding from the search view ----------------------------------------------

TEST_F(PlayListStoreTest, SearchHitsAddStartAndFindTheirGroupByTitle) {
    store.SetGroupIdSource([] { return std::string("123456789"); });
    SearchHitInfo h1{}, h2{}, lone{};
    CopyText(h1.vid, "81");
    CopyText(h1.title, "\xB5\xDA\x31\xBC\xAF");
    CopyText(h2.vid, "82");
    CopyText(lone.vid, "90");
    const char* groupText = "\xC9\xBD\xBA\xA3";
    store.AddFromSearch({&h2, groupText, {&h1, &h2}});
    EXPECT_EQ(List(true), "[123456789: 81 82*]");
    EXPECT_STREQ(store.Entries()[0]->series->title, groupText);
    EXPECT_EQ(store.Entries()[0]->series->last, 1);
    EXPECT_TRUE(store.AddedFromSearch());
    EXPECT_EQ(notices.Only("info"), "info 0,2; info 0,2; info 82,0");

    store.AddFromSearch({&lone, nullptr, {}});
    EXPECT_EQ(List(), "90 [123456789: 81 82]");
    store.AddFromSearch({&lone, nullptr, {}});  // listed: started, not added again
    EXPECT_EQ(List(), "90 [123456789: 81 82]");

    // The same group found by its text is rebuilt with the hits in order.
    store.SetGroupIdSource([] { return std::string("999"); });
    store.AddFromSearch({&h1, groupText, {&h1}});
    EXPECT_EQ(List(true), "[123456789: 81*] 90*");
    EXPECT_EQ(FileList(), "[123456789: 81*] 90*");
}

// --- Local files ----------------------------------------------------------------

TEST_F(PlayListStoreTest, DroppedFilesNeedAKnownExtensionInLowerCase) {
    for (const char* name : {"a.mp4", "b.MP4", "c.rmvb", "e.txt", "noext", "f.midi"})
        ASSERT_TRUE(WriteFile(dir.File(name), "x"));
    ASSERT_EQ(::mkdir(dir.File("d.mp4").c_str(), 0755), 0);
    EXPECT_FALSE(store.AddDroppedFiles({dir.File("b.MP4"), dir.File("d.mp4"), dir.File("e.txt"),
                                        dir.File("noext"), dir.File("gone.mp4")}));
    EXPECT_EQ(List(), "");
    EXPECT_FALSE(FileExists(path));

    EXPECT_TRUE(store.AddDroppedFiles({dir.File("b.MP4"), dir.File("c.rmvb"), dir.File("a.mp4"),
                                       dir.File("c.rmvb"), dir.File("f.midi"), dir.File("d.mp4")}));
    EXPECT_EQ(List(true), "L:f.midi L:a.mp4 L:c.rmvb*");
    EXPECT_EQ(Outcome(), "play c.rmvb");
    EXPECT_STREQ(store.Entries()[1]->video->url, dir.File("a.mp4").c_str());
    EXPECT_EQ(store.Entries()[1]->video->id[0], '\0');

    // The same file again: one entry, played.
    notices.log.clear();
    EXPECT_TRUE(store.AddDroppedFiles({dir.File("a.mp4")}));
    EXPECT_EQ(List(true), "L:f.midi L:a.mp4* L:c.rmvb*");
    EXPECT_EQ(Outcome(), "play a.mp4");
    EXPECT_EQ(FileList(), "L:f.midi L:a.mp4* L:c.rmvb*");
}

TEST_F(PlayListStoreTest, TheOpenDialogsFileMayHaveAnyNameButMustBeAFile) {
    ASSERT_TRUE(WriteFile(dir.File("clip.TXT"), "x"));
    notices.chosenFile = dir.File("clip.TXT");
    EXPECT_TRUE(store.HandleMessage(UM_PLAYLIST_OPEN, 0, 0));
    EXPECT_EQ(List(true), "L:clip.TXT*");
    EXPECT_FALSE(store.AddLocalFile(dir.Path()));
    notices.chosenFile.clear();
    EXPECT_FALSE(store.OpenLocalFile());
    EXPECT_EQ(List(), "L:clip.TXT");
}

TEST_F(PlayListStoreTest, ALocalFileKeepsItsPathBytesAndAGbkTitle) {
    std::string name = "\xE4\xB8\xAD\xE6\x96\x87.mp4";  // 中文 in UTF-8
    ASSERT_TRUE(WriteFile(dir.File(name), "x"));
    Load(VideoXml("5", "a"));
    ASSERT_TRUE(store.ChangeFilter(0));
    ASSERT_TRUE(store.AddDroppedFiles({dir.File(name)}));
    EXPECT_EQ(notices.log.front().substr(0, 7), "showall");
    EXPECT_EQ(store.Filter(), 2);
    const PlayItem& v = *store.Entries()[0]->video;
    EXPECT_STREQ(v.title, "\xD6\xD0\xCE\xC4.mp4");
    EXPECT_STREQ(v.url, dir.File(name).c_str());
    EXPECT_EQ(v.islocal, 1);
    EXPECT_EQ(List(), "L:\xD6\xD0\xCE\xC4.mp4 5");
}

TEST_F(PlayListStoreTest, APathTooLongForTheRecordIsRefused) {
    std::string folder = dir.Path();
    while (folder.size() < 1100) {
        folder += "/" + std::string(200, 'd');
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    }
    std::string file = folder + "/long.mp4";
    ASSERT_TRUE(WriteFile(file, "x"));
    EXPECT_FALSE(store.AddDroppedFiles({file}));
    EXPECT_FALSE(store.AddLocalFile(file));
    EXPECT_EQ(List(), "");
}

// --- Pushed items -----------------------------------------------------------

TEST_F(PlayListStoreTest, PushedItemsPlayAtOnceAndJoinTheListOnce) {
    auto push = [this](const char* id, const char* title, const char* url) {
        auto item = std::make_unique<PlayItem>(Item(id, title, url));
        store.HandleMessage(UM_PLAYLIST_PUSHED, reinterpret_cast<WParam>(item.release()), 0);
    };
    push("55", "film", "http://v/55");
    EXPECT_EQ(notices.log, (std::vector<std::string>{"play film", "info 0,2", "select 55"}));
    EXPECT_STREQ(store.CurrentItem().id, "55");
    push("", "live", "rtmp://r/live");
    push("", "relay", "cctv5");
    EXPECT_EQ(Outcome(),
              "play film; channel live url=rtmp://r/live p2p= switch=0; "
              "channel relay url= p2p=cctv5 switch=1");
    EXPECT_EQ(List(true), "~relay* ~live* 55*");
    notices.log.clear();
    push("", "again", "http://v/55");  // listed by its url: selected, not added
    EXPECT_EQ(notices.log, (std::vector<std::string>{"play again", "info 0,2", "select 55"}));
    EXPECT_EQ(FileList(), "~relay* ~live* 55*");
    push("", "nothing", "");
    store.HandleMessage(UM_PLAYLIST_PUSHED, 0, 0);
    EXPECT_EQ(List(), "~relay ~live 55");
}

// --- Resume positions -------------------------------------------------------

struct ResumeCase {
    const char* name;
    PlayItem item;
    std::string list;  // file and list after
    friend void PrintTo(const ResumeCase& c, std::ostream* os) { *os << c.name; }
};

PlayItem Resume(const char* id, const char* url, int islocal, int ms) {
    PlayItem item = Item(id, "", url);
    item.islocal = islocal;
    item.memorytime = ms;
    return item;
}

class ResumeTest : public PlayListStoreTest, public ::testing::WithParamInterface<ResumeCase> {};

TEST_P(ResumeTest, StoresThePositionInTheFileAndTheList) {
    Load(VideoXml("3", "a", "http://a", 0, 100) + Tele("100", EpisodeXml("3") + EpisodeXml("4")) +
         VideoXml("", "f.mp4", "/m/f.mp4", 1, 50) + VideoXml("", "g.mp4", "/m/g.mp4", 1) +
         VideoXml("", "p", "http://p"));
    store.StoreResumePosition(GetParam().item);
    EXPECT_EQ(List(true), GetParam().list);
    EXPECT_EQ(FileList(), GetParam().list);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResumeTest,
    ::testing::Values(ResumeCase{"by_id_everywhere", Resume("3", "", 0, 83000),
                                 "3@83000 [100: 3@83000 4] L:f.mp4@50 L:g.mp4 ~p"},
                      ResumeCase{"zero_stored_as_zero", Resume("3", "", 0, 0),
                                 "3 [100: 3 4] L:f.mp4@50 L:g.mp4 ~p"},
                      ResumeCase{"local_by_url", Resume("", "/m/g.mp4", 1, 7),
                                 "3@100 [100: 3 4] L:f.mp4@50 L:g.mp4@7 ~p"},
                      ResumeCase{"empty_id_matches_by_url_not_every_local_file",
                                 Resume("", "http://p", 0, 9),
                                 "3@100 [100: 3 4] L:f.mp4@50 L:g.mp4 ~p@9"},
                      ResumeCase{"nothing_matches", Resume("", "", 0, 9),
                                 "3@100 [100: 3 4] L:f.mp4@50 L:g.mp4 ~p"}),
    [](const ::testing::TestParamInfo<ResumeCase>& info) { return std::string(info.param.name); });

TEST_F(PlayListStoreTest, ResumeWithoutAValidFileStillUpdatesTheList) {
    Load(VideoXml("3", "a"));
    const std::string broken = "<root><xmlversonnum>2013</xmlversonnum></root>";
    ASSERT_TRUE(WriteFile(path, broken));
    PlayItem item = Resume("3", "", 0, 1234);
    EXPECT_TRUE(store.HandleMessage(UM_PLAYLIST_RESUME, reinterpret_cast<WParam>(&item), 0));
    EXPECT_EQ(List(true), "3@1234");
    EXPECT_EQ(ReadFile(path), broken);
}

TEST_F(PlayListStoreTest, AnItemThatEndsByItselfStartsFromTheBeginningNextTime) {
    Load(Tele("100", EpisodeXml("e1", "", "", 0, 5000) + EpisodeXml("e2", "", "", 0, 700)));
    store.StartEntry(store.FindVideoById("e1"));
    notices.log.clear();
    EXPECT_TRUE(store.HandleMessage(UM_PLAYLIST_ENDED, 0, 0));
    EXPECT_EQ(Outcome(), "play e2");
    EXPECT_EQ(FileList(), "[100: e1* e2@700*]");
    EXPECT_EQ(List(true), "[100: e1* e2@700*]");
    // Stopped first (its position stored), a later end is not its own.
    PlayItem stopped = store.CurrentItem();
    stopped.memorytime = 8000;
    store.StoreResumePosition(stopped);
    store.ItemEnded();
    EXPECT_EQ(FileList(), "[100: e1* e2@8000*]");
}

// --- Removing and commands ------------------------------------------------------

TEST_F(PlayListStoreTest, RemovingTheLastEpisodeRemovesItsGroup) {
    Load(Tele("100", EpisodeXml("e1") + EpisodeXml("e2")) + VideoXml("9", "v"));
    store.RemoveEntry(store.FindVideoById("e1"));
    EXPECT_EQ(FileList(), "[100: e2] 9");
    store.Select(store.FindVideoById("e2"));
    EXPECT_TRUE(store.HandleMessage(UM_PLAYLIST_CLEAR, 0, 0));
    EXPECT_EQ(FileList(), "9");
    EXPECT_EQ(store.Selected(), nullptr);
    store.HandleMessage(UM_PLAYLIST_CLEAR, 0, 0);  // nothing selected: nothing goes
    EXPECT_EQ(FileList(), "9");
    store.HandleMessage(UM_PLAYLIST_CLEAR, 1, 0);
    EXPECT_EQ(List(), "");
    PlayListFile::State state{};
    EXPECT_EQ(DescribeFile(path, false, &state), "");
    EXPECT_EQ(state, PlayListFile::State::Valid);
}

TEST_F(PlayListStoreTest, CommandsOutOfRangeChangeNothing) {
    Load(VideoXml("5", "a") + VideoXml("", "f", "/f", 1));
    const std::string before = ReadFile(path);
    EXPECT_FALSE(store.ChangeFilter(3));
    EXPECT_FALSE(store.ChangeFilter(-1));
    store.HandleMessage(UM_PLAYLIST_FILTER, 7, 0);
    EXPECT_EQ(store.Filter(), 2);
    store.HandleMessage(UM_PLAYLIST_ORDER, static_cast<WParam>(-1), 0);
    EXPECT_FALSE(store.ChangeOrder(3));
    EXPECT_EQ(store.Order(), 0);
    store.HandleMessage(UM_PLAYLIST_CLEAR, 2, 0);
    EXPECT_EQ(List(), "5 L:f");
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_FALSE(store.HandleMessage(kFilmListUserBase + 41, 0, 0));
    store.HandleMessage(UM_PLAYLIST_ORDER, 2, 0);
    EXPECT_EQ(store.Order(), 2);
    store.HandleMessage(UM_PLAYLIST_FILTER, 1, 0);
    EXPECT_EQ(List(), "L:f");
}

TEST_F(PlayListStoreTest, AListNeverReadDoesNotReplaceTheFile) {
    const std::string old = PlayListXml(VideoXml("5", "a"));
    ASSERT_TRUE(WriteFile(path, old));
    EXPECT_FALSE(store.ChangeFilter(2));
    EXPECT_FALSE(store.SavePlayList());
    store.AppendVideo(Item("6"));
    EXPECT_EQ(ReadFile(path), old);
    store.LoadPlayList();
    store.AppendVideo(Item("6"));
    EXPECT_EQ(FileList(), "5 6*");
}

TEST_F(PlayListStoreTest, FilterChangesSaveThenReload) {
    Load(VideoXml("5", "a") + VideoXml("", "f", "/f", 1) + VideoXml("6", "b"));
    ASSERT_TRUE(store.ChangeFilter(0));
    store.RemoveEntry(store.FindVideoById("5"));
    ASSERT_TRUE(store.ChangeFilter(1));
    EXPECT_EQ(List(), "L:f");
    ASSERT_TRUE(store.ChangeFilter(2));
    EXPECT_EQ(List(), "L:f 6");
}

// --- The page bridge --------------------------------------------------------

TEST_F(PlayListStoreTest, PageBridgeAppendsVideosAndReplacesSeries) {
    Load(Tele("100", EpisodeXml("e1")) + VideoXml("9", "v") + Tele("100", EpisodeXml("e2")));
    store.AppendVideo(Item("9", "v"));
    EXPECT_EQ(FileList(), "[100: e1] 9 [100: e2] 9*");
    store.ReplaceSeries("100", "\xBE\xE7", {Item("e3"), Item("e4")});
    EXPECT_EQ(FileList(), "9 9* [100: e3 e4]");
    EXPECT_STREQ(store.Entries().back()->series->title, "\xBE\xE7");
    store.ReplaceSeries("200", "", {});
    EXPECT_EQ(FileList(), "9 9* [100: e3 e4] [200:]");
}

TEST_F(PlayListStoreTest, EmptyIdsAndUrlsFindNothing) {
    Load(VideoXml("", "f", "/f", 1) + GroupXml("", "g", "", EpisodeXml("", "x", "", 1)));
    EXPECT_EQ(store.FindVideoById(""), nullptr);
    EXPECT_EQ(store.FindVideoByUrl(""), nullptr);
    EXPECT_EQ(store.FindSeriesById(""), nullptr);
    EXPECT_EQ(store.FindSeriesByUrl(""), nullptr);
    EXPECT_EQ(store.FindVideoByUrl("/f"), store.Entries()[0].get());
    EXPECT_EQ(store.FindVideoById(nullptr), nullptr);
}

}  // namespace
}  // namespace zavo::test
