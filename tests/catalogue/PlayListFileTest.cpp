// The play list file: round trips, what a load accepts, the filtered merge,
// resume positions written into the file, and the copy kept of a bad file.
#include <dirent.h>
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "BoundedCopy.h"
#include "PlayListTestKit.h"
#include "ScratchFolder.h"

namespace zavo::test {
namespace {

// Builds an entry in memory without a file. make_unique value-initialises the record before the
// fields are copied in, which matters to the tests that compare whole records with memcmp. The
// caller hands out the key, and for an episode must also set the group pointer, which stays
// untouched here.
std::unique_ptr<PlayListEntry> Video(std::uint64_t key, const char* id, const char* title,
                                     const char* url, int islocal = 0) {
    auto e = std::make_unique<PlayListEntry>();
    e->key = key;
    e->video = std::make_unique<PlayItem>();
    CopyText(e->video->id, id);
    CopyText(e->video->title, title);
    CopyText(e->video->url, url);
    e->video->islocal = islocal;
    return e;
}

class PlayListFileTest : public ::testing::Test {
protected:
    // Must stay declared before path, whose initialiser calls it. GoogleTest builds a new fixture
    // for each test, so files written by one test are not found through the members of another.
    ScratchFolder dir;
    std::string path = dir.File("PlayListInfoXML");
};

// Saves hand-built entries and loads them again, then compares the records as raw memory. Text
// that is all white space, empty or full of markup is included because an XML round trip easily
// trims it, drops it or changes its escapes.
TEST_F(PlayListFileTest, RoundTripKeepsEveryByteOfTheRecords) {
    // GBK text, markup characters, carriage returns and white space, and a
    // title of 1,023 bytes (511 two-byte characters and one letter).
    std::string longTitle;
    // 511 * 2 + 1 = 1,023 bytes, the longest title that comes back uncut; the test of the
    // over-long title below shows the cut at the same length.
    for (int i = 0; i < 511; ++i) longTitle += "\xD6\xD0";
    longTitle += "x";
    ASSERT_EQ(longTitle.size(), 1023u);
    // The third title holds a literal "&amp;". Its ampersand has to be escaped once more on
    // saving, or the load would return "a&b".
    const char* titles[] = {"\xD6\xD0\xCE\xC4 \xB5\xE7\xCA\xD3",
                            "<&>",
                            "a&amp;b",
                            "line\r\nnext",
                            " lead and trail ",
                            "   ",
                            "\t",
                            longTitle.c_str(),
                            ""};
    PlayListEntries entries;
    std::uint64_t key = 1;
    for (const char* t : titles) {
        std::string id = std::to_string(key);
        auto e = Video(key++, id.c_str(), t, "http://h/a?b=1&c=<2>");
        e->video->switchMode = -3;
        e->video->last = 7;
        // The largest value of a 32-bit signed int; together with the negative switchMode it
        // checks that numbers keep their full range and their sign.
        e->video->memorytime = 2147483647;
        e->video->isplay = 1;
        CopyText(e->video->p2p, "p2p\"'name");
        entries.push_back(std::move(e));
    }
    auto group = std::make_unique<PlayListEntry>();
    group->key = key++;
    group->series = std::make_unique<SeriesInfo>();
    CopyText(group->series->id, "900");
    CopyText(group->series->title, "<\xB5\xE7\xCA\xD3\xBE\xE7>");
    CopyText(group->series->url, "http://h/Client/videoGroupList/type/tele/get/900");
    group->series->total = 30;
    group->series->size = 20;
    group->series->islocal = 1;
    for (int i = 0; i < 3; ++i) {
        auto ep = Video(key++, ("e" + std::to_string(i)).c_str(), longTitle.c_str(), "/m/a.mp4", 1);
        ep->video->memorytime = i * 1000;
        // A plain pointer to the owner. It stays valid when the group is moved into entries below,
        // because moving a unique_ptr hands over ownership and leaves the object where it is.
        ep->group = group.get();
        group->episodes.push_back(std::move(ep));
    }
    entries.push_back(std::move(group));

    PlayListFile file(path);
    ASSERT_TRUE(file.SaveAll(entries));
    // rfind with position 0 can only match at the very start, so this is a prefix test: the root,
    // version and list elements come first, with no declaration and no white space between them.
    EXPECT_EQ(ReadFile(path).rfind("<root><xmlversonnum>20131131</xmlversonnum><list>", 0), 0u);

    PlayListEntries loaded;
    std::uint64_t next = 1;
    // Filter 2 loads online and local entries alike, so the loaded list can be compared with the
    // saved one index by index.
    ASSERT_EQ(file.Load(2, loaded, next), PlayListFile::State::Valid);
    ASSERT_EQ(loaded.size(), entries.size());
    // Stops one short of the end: the last entry is the group, which has no video record to
    // compare and is checked on its own below.
    for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
        ASSERT_FALSE(loaded[i]->IsSeries());
        // memcmp looks at the whole record, including the bytes behind the end of each text, so
        // the load must leave those the same as Video did.
        EXPECT_EQ(std::memcmp(loaded[i]->video.get(), entries[i]->video.get(), sizeof(PlayItem)), 0)
            << "entry " << i << " title [" << loaded[i]->video->title << "]";
    }
    const PlayListEntry& g = *loaded.back();
    ASSERT_TRUE(g.IsSeries());
    EXPECT_EQ(std::memcmp(g.series.get(), entries.back()->series.get(), sizeof(SeriesInfo)), 0);
    ASSERT_EQ(g.episodes.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        // The load has to point each episode at the loaded group, not merely place it in that
        // group's vector.
        EXPECT_EQ(g.episodes[i]->group, &g);
        EXPECT_EQ(std::memcmp(g.episodes[i]->video.get(), entries.back()->episodes[i]->video.get(),
                              sizeof(PlayItem)),
                  0);
    }
    // Keys are fresh and distinct.
    EXPECT_NE(loaded[0]->key, loaded[1]->key);
}

// Builds the file with the XML library and lets SaveFile indent it, so the load meets line breaks
// and spaces between elements, which the compact form written by SaveAll does not have.
TEST_F(PlayListFileTest, ReadsTheIndentedFormThePrinterOfTheXmlLibraryWrites) {
    tinyxml2::XMLDocument doc;
    auto* root = doc.NewElement("root");
    doc.InsertEndChild(root);
    root->InsertNewChildElement("xmlversonnum")->SetText("20131131");
    auto* list = root->InsertNewChildElement("list");
    auto* group = list->InsertNewChildElement("parvideolist");
    // The order counts. These eight fields and islocal make nine children, so the videolist added
    // after them is the tenth, the place where a load looks for the episodes.
    for (const char* f : {"id", "title", "url", "p2p", "switch", "last", "total", "size"})
        group->InsertNewChildElement(f)->SetText(std::strcmp(f, "id") == 0 ? "77" : "1");
    group->InsertNewChildElement("islocal")->SetText(0);
    auto* episodes = group->InsertNewChildElement("videolist");
    auto* item = episodes->InsertNewChildElement("listitem");
    item->InsertNewChildElement("id")->SetText("5");
    item->InsertNewChildElement("title")->SetText("\xB5\xDA\x31\xBC\xAF");
    item->InsertNewChildElement("memorytime")->SetText(4500);
    ASSERT_EQ(doc.SaveFile(path.c_str()), tinyxml2::XML_SUCCESS);
    EXPECT_EQ(DescribeFile(path, true), "[77: 5@4500]");
}

// One file content with the state and the entries a load should give. Entries are written in the
// notation of Describe: a group stands in brackets, "@" precedes a resume position, "*" marks
// isplay, "L:" marks a local item, and "~" precedes the title of an online video without id.
// PrintTo makes GoogleTest show the case name instead of the raw bytes of the struct.
struct LoadCase {
    const char* name;
    std::string content;
    PlayListFile::State state;
    std::string entries;
    friend void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }
};

class PlayListLoadTest : public PlayListFileTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(PlayListLoadTest, AcceptsOnlyAPlayListAndSkipsWhatItCannotHold) {
    const LoadCase& c = GetParam();
    // The "missing" and "empty" cases both have empty content. The expected state tells them
    // apart: for Missing no file is created, while "empty" writes one of zero bytes, which is Bad.
    if (c.state != PlayListFile::State::Missing) {
        ASSERT_TRUE(WriteFile(path, c.content));
    }
    PlayListFile::State state{};
    EXPECT_EQ(DescribeFile(path, true, &state), c.entries);
    EXPECT_EQ(state, c.state);
}

const std::string kTwo = VideoXml("1", "a") + VideoXml("2", "b");
std::string Long(char c, std::size_t n) {
    return std::string(n, c);
}

// The version must match exactly: one digit fewer, one more or a leading space makes the file Bad.
// The list is found by its place, so an element named things serves as well, and a root with only
// a version is a Valid, empty list. In a group the videolist counts only as tenth child; as third
// it is passed over and the group loads as "[9:]". A url of 1,023 bytes is held, one of 1,024
// drops its entry while the rest still loads.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayListLoadTest,
    ::testing::Values(
        LoadCase{"missing", "", PlayListFile::State::Missing, ""},
        LoadCase{"empty", "", PlayListFile::State::Bad, ""},
        LoadCase{"plain", PlayListXml(kTwo), PlayListFile::State::Valid, "1 2"},
        LoadCase{"truncated", PlayListXml(kTwo).substr(0, 120), PlayListFile::State::Bad, ""},
        LoadCase{"version_changed", PlayListXml(kTwo, "20131130"), PlayListFile::State::Bad, ""},
        LoadCase{"version_short", PlayListXml(kTwo, "2013113"), PlayListFile::State::Bad, ""},
        LoadCase{"version_long", PlayListXml(kTwo, "201311311"), PlayListFile::State::Bad, ""},
        LoadCase{"version_spaced", PlayListXml(kTwo, " 20131131"), PlayListFile::State::Bad, ""},
        LoadCase{"wrong_root", "<rot><xmlversonnum>20131131</xmlversonnum><list/></rot>",
                 PlayListFile::State::Bad, ""},
        LoadCase{"root_without_children", "<root/>", PlayListFile::State::Bad, ""},
        LoadCase{"no_list", "<root><xmlversonnum>20131131</xmlversonnum></root>",
                 PlayListFile::State::Valid, ""},
        LoadCase{"list_by_place_not_name",
                 "<root><xmlversonnum>20131131</xmlversonnum><things>" + kTwo + "</things></root>",
                 PlayListFile::State::Valid, "1 2"},
        LoadCase{"other_elements_ignored",
                 PlayListXml("<movie><id>3</id></movie>" + kTwo + "<listitem><id>4</id></listitem>"),
                 PlayListFile::State::Valid, "1 2"},
        LoadCase{"group_without_tenth_videolist",
                 PlayListXml("<parvideolist><id>9</id><title>g</title><videolist>" +
                             EpisodeXml("5") + "</videolist></parvideolist>"),
                 PlayListFile::State::Valid, "[9:]"},
        LoadCase{"group_with_episodes",
                 PlayListXml(GroupXml("9", "g", "u", EpisodeXml("5", "", "", 0, 300, 1) +
                                                         EpisodeXml("6"))),
                 PlayListFile::State::Valid, "[9: 5@300* 6]"},
        LoadCase{"non_numeric_fields",
                 PlayListXml("<videolist><id>8</id><memorytime>abc</memorytime><isplay>-</isplay>"
                             "<islocal>x</islocal></videolist>"),
                 PlayListFile::State::Valid, "8"},
        LoadCase{"over_long_url_skips_the_entry",
                 PlayListXml(VideoXml("1", "a", Long('u', 1024)) + VideoXml("2", "b", Long('u', 1023))),
                 PlayListFile::State::Valid, "2"},
        LoadCase{"over_long_id_skips_the_entry", PlayListXml(VideoXml(Long('7', 1500), "a") + kTwo),
                 PlayListFile::State::Valid, "1 2"},
        LoadCase{"unclosed_element", PlayListXml("<" + std::string(20000, 'a')),
                 PlayListFile::State::Bad, ""},
        LoadCase{"nested_too_deep",
                 [] {
                     // Opens 5,000 elements inside each other and closes none. The load has to
                     // answer Bad with no entries, however deep the input nests.
                     std::string s = "<root><xmlversonnum>20131131</xmlversonnum><list>";
                     for (int i = 0; i < 5000; ++i) s += "<a>";
                     return s;
                 }(),
                 PlayListFile::State::Bad, ""}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

// A title that is too long is shortened and its entry kept, unlike an over-long id or url, which
// drops the whole entry in the load cases above.
TEST_F(PlayListFileTest, AnOverLongTitleIsCutBeforeAWholeCharacter) {
    std::string title = "x";
    for (int i = 0; i < 800; ++i) title += "\xD6\xD0";  // 1,601 bytes
    ASSERT_TRUE(WriteFile(path, PlayListXml(VideoXml("1", title))));
    PlayListEntries entries;
    std::uint64_t key = 1;
    // The file object is gone after this statement; the entries own their records and are read
    // without it.
    PlayListFile(path).Load(2, entries, key);
    ASSERT_EQ(entries.size(), 1u);
    // 1 + 511 * 2 = 1,023 bytes: the cut falls between characters.
    EXPECT_EQ(std::string(entries[0]->video->title), title.substr(0, 1023));
}

struct FilterCase {
    int filter;
    std::string entries;
    friend void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.filter; }
};

class PlayListFilterTest : public PlayListFileTest,
                           public ::testing::WithParamInterface<FilterCase> {};

// The filter applies to the group first and then to its episodes. Group 3 is local, so filter 0
// hides it whole, its online episode 31 included. Group 4 is online, so filter 0 shows it although
// its only episode is hidden, hence "[4:]". In the same way filter 1 leaves out x.avi, a local
// episode of the online group 2.
TEST_P(PlayListFilterTest, ShowsOnlyTheEntriesOfTheFilter) {
    ASSERT_TRUE(WriteFile(
        path,
        PlayListXml(
            VideoXml("1", "a") + VideoXml("", "f.mp4", "/m/f.mp4", 1) +
            GroupXml("2", "g", "u", EpisodeXml("21") + EpisodeXml("", "x.avi", "/m/x.avi", 1)) +
            GroupXml("3", "lg", "/m", EpisodeXml("", "y.ts", "/m/y.ts", 1) + EpisodeXml("31"), 1) +
            GroupXml("4", "empty", "u", EpisodeXml("", "z.ts", "/m/z.ts", 1)))));
    PlayListEntries entries;
    std::uint64_t key = 1;
    PlayListFile(path).Load(GetParam().filter, entries, key);
    EXPECT_EQ(Describe(entries), GetParam().entries);
}

INSTANTIATE_TEST_SUITE_P(Filters, PlayListFilterTest,
                         ::testing::Values(FilterCase{0, "1 [2: 21] [4:]"},
                                           FilterCase{1, "L:f.mp4 [L:3: L:y.ts]"},
                                           FilterCase{2,
                                                      "1 L:f.mp4 [2: 21 L:x.avi] "
                                                      "[L:3: L:y.ts 31] [4: L:z.ts]"}));

// A merge case: the file, the filter, an edit of the loaded entries, the file after.
struct MergeCase {
    const char* name;
    // Empty means that no file is written before the load.
    std::string file;
    int filter;
    // A plain function pointer, so the lambdas given here cannot capture anything. The key is the
    // counter that Load has already used, which lets an edit number new entries without repeating
    // a loaded key.
    void (*edit)(PlayListEntries&, std::uint64_t& key);
    std::string after;
    friend void PrintTo(const MergeCase& c, std::ostream* os) { *os << c.name; }
};

class PlayListMergeTest : public PlayListFileTest,
                          public ::testing::WithParamInterface<MergeCase> {};

// Load and SaveMerged get the same filter, and this is what tells removed from hidden: an entry
// the filter shows but the list lacks is dropped from the file, while one the filter hides is
// kept. The result is described with hidden entries included.
TEST_P(PlayListMergeTest, KeepsWhatTheFilterHidesAndWritesEachEntryOnce) {
    const MergeCase& c = GetParam();
    if (!c.file.empty()) {
        ASSERT_TRUE(WriteFile(path, c.file));
    }
    PlayListFile file(path);
    PlayListEntries entries;
    std::uint64_t key = 1;
    file.Load(c.filter, entries, key);
    c.edit(entries, key);
    ASSERT_TRUE(file.SaveMerged(c.filter, entries));
    EXPECT_EQ(DescribeFile(path, true), c.after);
    // A second save of the same list changes nothing.
    ASSERT_TRUE(file.SaveMerged(c.filter, entries));
    // In the case that adds video 9, a second 9 would show up here if the save did not recognise
    // the one it has just written.
    EXPECT_EQ(DescribeFile(path, true), c.after);
}

// Online and local videos alternate, so whichever side a filter hides, the merge must keep hidden
// entries in place between the shown ones.
const std::string kMixed = PlayListXml(VideoXml("1", "a") + VideoXml("", "f.mp4", "/m/f.mp4", 1) +
                                       VideoXml("3", "c") + VideoXml("", "g.ts", "/m/g.ts", 1));

// Entries of the file and of the list are paired one to one. With two videos of id 5 on both
// sides, letting each list entry match both file entries, or neither, would change their number;
// the result has to stay at "5 5 L:f". Videos without id are told apart by url, so a position set
// on the second one does not reach the first.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayListMergeTest,
    ::testing::Values(
        MergeCase{"removed_online_entry_goes_local_ones_stay", kMixed, 0,
                  [](PlayListEntries& e, std::uint64_t&) { e.erase(e.begin()); },
                  "L:f.mp4 3 L:g.ts"},
        MergeCase{"removed_local_entry_goes", kMixed, 1,
                  [](PlayListEntries& e, std::uint64_t&) { e.erase(e.begin() + 1); },
                  "1 L:f.mp4 3"},
        MergeCase{"changed_entry_written_with_its_values", kMixed, 0,
                  [](PlayListEntries& e, std::uint64_t&) {
                      // Filter 0 loads only videos 1 and 3, so index 1 is video 3 and not f.mp4,
                      // which is second in the file.
                      e[1]->video->memorytime = 9000;
                      e[1]->video->isplay = 1;
                  },
                  "1 L:f.mp4 3@9000* L:g.ts"},
        MergeCase{"new_entry_follows_the_file_entries", kMixed, 0,
                  [](PlayListEntries& e, std::uint64_t& key) {
                      // Put at the front of the list, yet expected last in the file: entries
                      // already in the file keep their order and new ones follow them, hidden ones
                      // included.
                      e.insert(e.begin(), Video(key++, "9", "new", "http://n"));
                  },
                  "1 L:f.mp4 3 L:g.ts 9"},
        MergeCase{"same_id_entries_do_not_multiply",
                  PlayListXml(VideoXml("5", "a") + VideoXml("5", "a") + VideoXml("", "f", "/f", 1)),
                  0, [](PlayListEntries&, std::uint64_t&) {}, "5 5 L:f"},
        MergeCase{"new_episodes_of_a_listed_group_are_written",
                  PlayListXml(GroupXml("7", "g", "u", EpisodeXml("71"))), 0,
                  [](PlayListEntries& e, std::uint64_t& key) {
                      auto ep = Video(key++, "72", "second", "http://e");
                      // The episode needs its group pointer set by hand, as the load does it for
                      // episodes from the file.
                      ep->group = e[0].get();
                      e[0]->episodes.push_back(std::move(ep));
                  },
                  "[7: 71 72]"},
        MergeCase{"hidden_episodes_stay_in_their_group",
                  PlayListXml(GroupXml("7", "g", "u",
                                       EpisodeXml("71") + EpisodeXml("", "x", "/x", 1) +
                                           EpisodeXml("73"))),
                  0,
                  [](PlayListEntries& e, std::uint64_t&) {
                      // The list holds 71 and 73 here, since x is local and hidden. Erasing the
                      // first removes 71, and x must stay ahead of 73.
                      e[0]->episodes.erase(e[0]->episodes.begin());
                  },
                  "[7: L:x 73]"},
        MergeCase{"pushed_items_without_id_match_by_url",
                  PlayListXml(VideoXml("", "p", "http://p/1") + VideoXml("", "q", "http://p/2")), 0,
                  [](PlayListEntries& e, std::uint64_t&) { e[1]->video->memorytime = 70; },
                  "~p ~q@70"},
        MergeCase{"missing_file_gets_the_full_form", "", 0,
                  [](PlayListEntries& e, std::uint64_t& key) {
                      // With no file to merge into, the save has to write root, version and list
                      // itself, or the load that follows would not accept the result.
                      e.push_back(Video(key++, "4", "d", "http://d"));
                  },
                  "4"},
        MergeCase{"wrong_version_gets_the_full_form", PlayListXml(kTwo, "2013"), 1,
                  [](PlayListEntries& e, std::uint64_t& key) {
                      // Nothing is taken over from a file of the wrong version: videos 1 and 2 are
                      // online and filter 1 would hide them, but they are not carried along as
                      // hidden entries.
                      e.push_back(Video(key++, "", "h.ts", "/m/h.ts", 1));
                  },
                  "L:h.ts"}),
    [](const ::testing::TestParamInfo<MergeCase>& info) { return std::string(info.param.name); });

// Filter 0 leaves the local entry out of the list, so the save can take it only from the file. The
// attribute, the extra element and the XML comment show that the element itself is carried over,
// not rebuilt from known fields.
TEST_F(PlayListFileTest, MergeWritesHiddenEntriesBackUnchanged) {
    std::string hidden =
        "<videolist kind=\"a&amp;b\"><id></id><title>\xD6\xD0 &lt;x&gt;</title><url>/m/f.mp4</url>"
        "<extra>kept</extra><islocal>1</islocal><!--note--></videolist>";
    ASSERT_TRUE(WriteFile(path, PlayListXml(VideoXml("1", "a") + hidden)));
    PlayListFile file(path);
    PlayListEntries entries;
    std::uint64_t key = 1;
    file.Load(0, entries, key);
    ASSERT_TRUE(file.SaveMerged(0, entries));
    // Searches for the exact bytes, so changed escapes or added white space inside the element
    // fail the test.
    EXPECT_NE(ReadFile(path).find(hidden), std::string::npos) << ReadFile(path);
}

// Stores three positions one after another, each straight into the file with no list loaded. An id
// is matched at the top level and inside groups, so 3 changes in both places while 4 and 5 keep
// their values.
TEST_F(PlayListFileTest, ResumeSetsEveryMatchingVideoAndEpisodeInTheFile) {
    ASSERT_TRUE(WriteFile(
        path, PlayListXml(VideoXml("3", "a", "http://a", 0, 100) + VideoXml("4", "b") +
                          GroupXml("8", "g", "u", EpisodeXml("3") + EpisodeXml("5")) +
                          VideoXml("", "f", "/m/f.mp4", 1, 7) + VideoXml("", "p", "http://p"))));
    PlayListFile file(path);
    // Only the id is set. The video in the file has a url and this item has none, so a match by id
    // must not depend on the url.
    PlayItem item{};
    CopyText(item.id, "3");
    item.memorytime = 5000;
    ASSERT_TRUE(file.StoreResume(item));
    PlayItem local{};
    CopyText(local.url, "/m/f.mp4");
    local.islocal = 1;
    // Zero is stored like any other position: it replaces the 7 in the file, and the entry is then
    // described as "L:f" without an "@" part.
    local.memorytime = 0;
    ASSERT_TRUE(file.StoreResume(local));
    PlayItem pushed{};  // no id: found by its url
    CopyText(pushed.url, "http://p");
    pushed.memorytime = 42;
    ASSERT_TRUE(file.StoreResume(pushed));
    EXPECT_EQ(DescribeFile(path, true), "3@5000 4 [8: 3@5000 5] L:f ~p@42");
}

// An item that is not found counts as success, since there is nothing to store. The file is
// indented on purpose: saving it again in the compact form would change its bytes even with the
// same entries, so the comparison shows that no write took place.
TEST_F(PlayListFileTest, ResumeOfAnItemNotInTheFileLeavesItUntouched) {
    const std::string old = "<root>\n  <xmlversonnum>20131131</xmlversonnum>\n  <list>\n    " +
                            VideoXml("3", "a") + "\n  </list>\n</root>\n";
    ASSERT_TRUE(WriteFile(path, old));
    PlayItem item{};
    CopyText(item.id, "4");
    item.memorytime = 5000;
    PlayListFile file(path);
    EXPECT_TRUE(file.StoreResume(item));
    EXPECT_EQ(ReadFile(path), old);
}

// The version differs in its last digit, so the file is not valid and the call reports failure
// even though a video with this id is in it. No ".bad" copy appears either, because nothing is
// about to replace the file.
TEST_F(PlayListFileTest, ResumeWithoutAValidFileWritesNothing) {
    const std::string old = PlayListXml(VideoXml("3", "a"), "20131132");
    ASSERT_TRUE(WriteFile(path, old));
    PlayItem item{};
    CopyText(item.id, "3");
    item.memorytime = 5000;
    PlayListFile file(path);
    EXPECT_FALSE(file.StoreResume(item));
    EXPECT_EQ(ReadFile(path), old);
    EXPECT_FALSE(FileExists(path + ".bad"));
}

// The copy has to be made before the new list takes the file's place, since afterwards the old
// bytes exist nowhere else. It is compared byte for byte with what was there.
TEST_F(PlayListFileTest, ABadFileIsKeptBesideBeforeItIsReplaced) {
    const std::string bad = PlayListXml(VideoXml("1", "precious"), "20131130");
    ASSERT_TRUE(WriteFile(path, bad));
    PlayListFile file(path);
    PlayListEntries entries;
    std::uint64_t key = 1;
    EXPECT_EQ(file.Load(2, entries, key), PlayListFile::State::Bad);
    entries.push_back(Video(key++, "2", "new", "http://n"));
    ASSERT_TRUE(file.SaveAll(entries));
    EXPECT_EQ(ReadFile(path + ".bad"), bad);
    EXPECT_EQ(DescribeFile(path), "2");
    // Once replaced the file is good: the next save keeps no copy again.
    ASSERT_TRUE(WriteFile(path + ".bad", "older"));
    // The text "older" serves as a marker: a second copy would overwrite it.
    ASSERT_TRUE(file.SaveAll(entries));
    EXPECT_EQ(ReadFile(path + ".bad"), "older");
}

TEST_F(PlayListFileTest, NoTemporaryFileIsLeftBehind) {
    PlayListEntries entries;
    entries.push_back(Video(1, "1", "a", "http://a"));
    PlayListFile file(path);
    ASSERT_TRUE(file.SaveAll(entries));
    // Runs the merging save as well, so both ways of writing the list are covered before the
    // folder is read.
    ASSERT_TRUE(file.SaveMerged(0, entries));
    std::string listing;
    if (DIR* d = opendir(dir.Path().c_str())) {
        // Skips "." and ".." but keeps longer names that begin with a dot, so a hidden temporary
        // file would be listed too.
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.' || std::strlen(e->d_name) > 2)
                listing += std::string(e->d_name) + " ";
        closedir(d);
    }
    // The exact match also rules out a ".bad" copy, as the first save found no file to keep and
    // the second found a good one.
    EXPECT_EQ(listing, "PlayListInfoXML ");
}

}  // namespace
}  // namespace zavo::test
