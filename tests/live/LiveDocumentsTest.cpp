// The live documents as the service sends them, and the broken and hostile
// forms: each reader gives its fields, cut to their widths, or no document.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "LiveDocuments.h"
#include "ScratchFolder.h"
#include "TextCoding.h"

namespace {

using zavo::test::ScratchFolder;

// 中央 in UTF-8 and GBK.
const char kZhUtf8[] = "\xE4\xB8\xAD\xE5\xA4\xAE";
// The same two characters, at two bytes each instead of three. Carousel titles are compared with
// this form because that reader gives GBK, while the guide and recommend readers give UTF-16.
const char kZhGbk[] = "\xD6\xD0\xD1\xEB";

// The text goes in unescaped, so it must not contain '<' or '&'.
std::string F(const char* name, const std::string& text) {
    return std::string("<") + name + ">" + text + "</" + name + ">";
}

std::string Bill(const std::string& now, const std::string& nowTime, const std::string& next,
                 const std::string& nextTime) {
    return "<livebill>" + F("prog_name_now", now) + F("prog_time_now", nowTime) +
           F("prog_name_next", next) + F("prog_time_next", nextTime) + "</livebill>";
}

// The fields are built from the id but differ from one another: id 7 gives title ch7, p2p p7 and
// picture c7.png. A reader that swaps two fields or two items is caught. The extra text goes last
// and is meant for a Bill.
std::string Item(const std::string& id, const std::string& extra = "") {
    return "<item>" + F("title", "ch" + id) + F("id", id) + F("url", "http://m/" + id + ".ts") +
           F("p2p", "p" + id) + F("switch", "1") + F("pic", "http://m/c" + id + ".png") + extra +
           "</item>";
}

// total and size fill the first two places so that the list is the third child. Both stay at 2
// whatever the list holds; tests that pass one item still expect one channel, so the result
// follows the items and not these numbers.
std::string ChannelDoc(const std::string& listBody) {
    return "<root><total>2</total><size>2</size><list>" + listBody + "</list></root>";
}

// The items are nested inside each other, not set side by side. The document is well formed and
// its list is the third child, so the channel and carousel readers have only the depth to refuse.
std::string Deep(int levels) {
    std::string s = "<root><a>1</a><b>2</b><list>";
    for (int i = 0; i < levels; ++i) s += "<item>";
    for (int i = 0; i < levels; ++i) s += "</item>";
    return s + "</list></root>";
}

class LiveDocuments : public ::testing::Test {
protected:
    // A failed write is reported here but does not stop the test, which goes on with the empty
    // path.
    std::string Write(const std::string& body) {
        std::string path = dir_.WriteDocument(body);
        EXPECT_FALSE(path.empty());
        return path;
    }
    ScratchFolder dir_;
};

struct BadCase {
    const char* name;
    std::string body;
};

// All four readers must refuse each of these. A document that only some of them refuse, such as an
// error under <root>, needs a test of its own. The cut one ends at 60 characters, right after the
// "</" that begins the first title's end tag.
const BadCase kBadDocuments[] = {
    {"not_xml", "\xff\xfe\x00garbage"},
    {"another_root", "<html><list><item><id>1</id></item></list></html>"},
    {"error_page", "<html><body>404 Not Found</body></html>"},
    {"empty", ""},
    {"root_without_child", "<root>text</root>"},
    {"cut_at_half", ChannelDoc(Item("1") + Item("2")).substr(0, 60)},
    {"nesting_past_the_limit", Deep(5000)},
};

TEST_F(LiveDocuments, NoReaderAcceptsABrokenDocument) {
    for (const BadCase& c : kBadDocuments) {
        SCOPED_TRACE(c.name);
        std::string path = Write(c.body);
        // Zeroed for each case, so the empty id checked below shows that a refused document left
        // nothing in the first slot.
        CarouselEntry slots[zavo::kCarouselSlots] = {};
        EXPECT_FALSE(zavo::ReadGuideCategories(path.c_str()));
        EXPECT_FALSE(zavo::ReadGuideChannels(path.c_str()));
        EXPECT_FALSE(zavo::ReadCarouselEntries(path.c_str(), slots));
        EXPECT_FALSE(zavo::ReadRecommendItems(path.c_str()));
        EXPECT_EQ(slots[0].id[0], '\0');
    }
    // A file that does not exist gives the same result as a broken one.
    EXPECT_FALSE(zavo::ReadGuideChannels(dir_.File("missing").c_str()));
}

// Two of the root's four children count: <other> has the wrong name and <category/> has no fields.
// Neither ends the reading, since the category after them is still found.
TEST_F(LiveDocuments, CategoriesTakeTitleAndUrlOfEveryCategoryWithFields) {
    std::string path =
        Write(std::string("<root>") + "<category>" + F("id", "101") + F("title", kZhUtf8) +
              F("url", "http://a/1") + "</category>" + "<other><title>x</title></other>" +
              "<category/>" + "<category>" + F("id", "102") + F("title", "B") +
              F("url", "http://a/2") + "</category></root>");
    auto cats = zavo::ReadGuideCategories(path.c_str());
    ASSERT_TRUE(cats);
    ASSERT_EQ(cats->size(), 2u);
    EXPECT_EQ((*cats)[0].title, u"中央");
    EXPECT_STREQ((*cats)[0].url, "http://a/1");
    EXPECT_EQ((*cats)[1].title, u"B");
    EXPECT_STREQ((*cats)[1].url, "http://a/2");
}

// The <group> between the items is passed over without ending the list, so channel 8 comes second.
// Channel 7 carries two bills to show which one is kept.
TEST_F(LiveDocuments, ChannelsAreTheItemsOfTheThirdChildList) {
    std::string body = ChannelDoc(
        Item("7", Bill("old", "19:00", "old2", "20:00") + Bill(kZhUtf8, "20:00", "B", "20:30")) +
        "<group><id>9</id></group>" + Item("8"));
    auto chans = zavo::ReadGuideChannels(Write(body).c_str());
    ASSERT_TRUE(chans);
    ASSERT_EQ(chans->size(), 2u);
    const zavo::GuideChannel& a = (*chans)[0];
    EXPECT_STREQ(a.id, "7");
    EXPECT_EQ(a.title, u"ch7");
    EXPECT_STREQ(a.url, "http://m/7.ts");
    EXPECT_STREQ(a.p2p, "p7");
    EXPECT_EQ(a.switchMode, 1);
    EXPECT_STREQ(a.pic, "http://m/c7.png");
    EXPECT_TRUE(a.hasBill);
    EXPECT_EQ(a.nowName, u"中央");  // the later livebill wins
    EXPECT_EQ(a.nowTime, u"20:00");
    EXPECT_EQ(a.nextName, u"B");
    EXPECT_EQ(a.nextTime, u"20:30");
    const zavo::GuideChannel& b = (*chans)[1];
    EXPECT_STREQ(b.id, "8");
    EXPECT_FALSE(b.hasBill);
    EXPECT_TRUE(b.nowName.empty());
    EXPECT_TRUE(b.nextTime.empty());
}

// Place and name both matter to the channel reader: the first body has its list second, and the
// second has a third child that is not called list. The carousel reader goes by place alone.
TEST_F(LiveDocuments, AListThatIsNotTheThirdChildGivesNoDocument) {
    std::string body = "<root><total>1</total><list>" + Item("1") + "</list><size>1</size></root>";
    EXPECT_FALSE(zavo::ReadGuideChannels(Write(body).c_str()));
    body = "<root><a/><b/><c>" + Item("1") + "</c></root>";
    EXPECT_FALSE(zavo::ReadGuideChannels(Write(body).c_str()));
}

TEST_F(LiveDocuments, LongFieldsAreCutToTheirWidthsAndWideTextsStayWhole) {
    std::string longId(5000, '9');
    // These characters take three bytes each, so a cut at a byte count not divisible by 3 would
    // fall inside one. Decoding the torn piece would leave the U+FFFD looked for below.
    std::string longTitle;
    for (int i = 0; i < 1700; ++i) longTitle += kZhUtf8;  // 10,200 bytes
    std::string item = "<item>" + F("title", longTitle) + F("id", longId) +
                       F("url", std::string(5000, 'u')) + F("pic", std::string(5000, 'p')) +
                       "</item>";
    auto chans = zavo::ReadGuideChannels(Write(ChannelDoc(item)).c_str());
    ASSERT_TRUE(chans);
    ASSERT_EQ(chans->size(), 1u);
    const zavo::GuideChannel& c = (*chans)[0];
    // A value that is too long fills its array up to the terminating zero; it is shortened, and
    // the channel is kept.
    EXPECT_EQ(std::strlen(c.id), sizeof c.id - 1);
    EXPECT_EQ(std::strlen(c.url), sizeof c.url - 1);
    EXPECT_EQ(std::strlen(c.pic), sizeof c.pic - 1);
    ASSERT_FALSE(c.title.empty());
    EXPECT_EQ(c.title.find(u'\uFFFD'), std::u16string::npos);  // never cut inside a character
    EXPECT_EQ(c.title.front(), u'中');
}

// The unreadable value costs only the field: the channel stays, even though its url and pic are
// missing as well.
TEST_F(LiveDocuments, NonNumericSwitchIsZero) {
    std::string item = "<item><title>t</title><id>1</id><switch>yes</switch></item>";
    auto chans = zavo::ReadGuideChannels(Write(ChannelDoc(item)).c_str());
    ASSERT_TRUE(chans);
    ASSERT_EQ(chans->size(), 1u);
    EXPECT_EQ((*chans)[0].switchMode, 0);
}

// The switch text is passed in as it stands so that tests can try odd values. The title is Chinese
// in each entry, which puts the conversion to GBK to work.
std::string RecEntry(int i, const std::string& switchText) {
    std::string n = std::to_string(i);
    return "<item>" + F("id", n) + F("title", kZhUtf8) + F("url", "u" + n) + F("p2p", "p" + n) +
           F("switch", switchText) + F("pic", "http://m/r" + n + ".png") + "</item>";
}

// Ten entries are offered, numbered 0 to 9. The first eight fill the slots in document order, and
// the last two are left out instead of being written past the array.
TEST_F(LiveDocuments, CarouselReadsAtMostEightEntriesOfTheThirdChild) {
    std::string list;
    for (int i = 0; i < 10; ++i) list += RecEntry(i, "1");
    std::string path = Write("<root><a>1</a><b>2</b><list>" + list + "</list></root>");
    CarouselEntry slots[zavo::kCarouselSlots] = {};
    auto n = zavo::ReadCarouselEntries(path.c_str(), slots);
    ASSERT_TRUE(n);
    EXPECT_EQ(*n, 8);
    EXPECT_STREQ(slots[0].id, "0");
    EXPECT_STREQ(slots[0].title, kZhGbk);
    EXPECT_STREQ(slots[7].url, "u7");
    EXPECT_STREQ(slots[7].p2p, "p7");
    EXPECT_STREQ(slots[7].pic, "http://m/r7.png");
    EXPECT_EQ(slots[7].source, 2);
}

// The switch is compared as text after outer spaces are dropped: " 1 " gives source 2, but "01"
// and "1x" give 1, though a number parser could read both as 1.
TEST_F(LiveDocuments, CarouselSwitchTextsChooseTheSource) {
    const struct {
        const char* text;
        int source;
    } kCases[] = {{"1", 2}, {"0", 1}, {"2", 1}, {"", 1}, {"01", 1}, {"1x", 1}, {" 1 ", 2}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        std::string path = Write("<root><a/><b/><list>" + RecEntry(1, c.text) + "</list></root>");
        CarouselEntry slots[zavo::kCarouselSlots] = {};
        ASSERT_EQ(zavo::ReadCarouselEntries(path.c_str(), slots), 1);
        EXPECT_EQ(slots[0].source, c.source);
    }
}

TEST_F(LiveDocuments, CarouselFallsBackToTheLastChildAndItsEntries) {
    CarouselEntry slots[zavo::kCarouselSlots] = {};
    // Fewer than three children: the last one holds the entries.
    std::string path =
        Write("<root><a>x</a><list>" + RecEntry(4, "0") + RecEntry(5, "0") + "</list></root>");
    ASSERT_EQ(zavo::ReadCarouselEntries(path.c_str(), slots), 2);
    EXPECT_STREQ(slots[0].id, "4");
    EXPECT_STREQ(slots[1].id, "5");
    // A childless third child is the first entry, its following siblings the next.
    path = Write("<root><a>1</a><b>2</b><c>3</c><d>4</d></root>");
    // A new array, because slots still holds ids 4 and 5 and the check for an empty id needs zeros
    // to start from.
    CarouselEntry bare[zavo::kCarouselSlots] = {};
    ASSERT_EQ(zavo::ReadCarouselEntries(path.c_str(), bare), 2);
    // Entries without fields still count. They get an empty id and source 1, the same source an
    // empty switch text gives.
    EXPECT_STREQ(bare[0].id, "");
    EXPECT_EQ(bare[1].source, 1);
}

TEST_F(LiveDocuments, CarouselIdIsCutAt99) {
    std::string entry = "<item>" + F("id", std::string(300, '7')) + F("title", "t") + "</item>";
    CarouselEntry slots[zavo::kCarouselSlots] = {};
    // The third child is named <l> here, which the carousel reader accepts.
    ASSERT_EQ(zavo::ReadCarouselEntries(Write("<root><a/><b/><l>" + entry + "</l></root>").c_str(),
                                        slots),
              1);
    EXPECT_EQ(std::strlen(slots[0].id), 99u);
}

// Positions count all the root's children from 0: count is 0, item 11 is 1, the empty item 2, the
// stranger 3 and item 12 is 4. Skipped elements use up a number, so a position is not an index
// into the result.
TEST_F(LiveDocuments, RecommendItemsKeepTheirPositionAmongTheRootsChildren) {
    std::string body = "<root>" + F("count", "3") + "<item>" + F("id", "11") + F("title", kZhUtf8) +
                       F("url", "http://v/11") + F("pic", "http://p/11.png") + F("hot", "1234567") +
                       "</item><item/><stranger><id>5</id></stranger><item>" + F("id", "12") +
                       F("hot", "many") + "</item></root>";
    auto items = zavo::ReadRecommendItems(Write(body).c_str());
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 2u);
    EXPECT_STREQ((*items)[0].id, "11");
    EXPECT_EQ((*items)[0].title, u"中央");
    EXPECT_STREQ((*items)[0].url, "http://v/11");
    EXPECT_STREQ((*items)[0].pic, "http://p/11.png");
    EXPECT_EQ((*items)[0].hot, 1234567);
    EXPECT_EQ((*items)[0].position, 1);
    EXPECT_STREQ((*items)[1].id, "12");
    EXPECT_EQ((*items)[1].hot, 0);
    EXPECT_EQ((*items)[1].position, 4);
}

// The number is read from the start of the text up to the first character that does not fit:
// "-1,234" stops at the comma and gives -1, "12abc" gives 12. Text with no leading number, such as
// "many" in the test above, gives 0.
TEST_F(LiveDocuments, HotPastThirtyTwoBitsIsClampedAndANegativeOneKeptSigned) {
    const struct {
        const char* text;
        int32_t hot;
    } kCases[] = {{"99999999999", 2147483647}, {"-5", -5}, {"-1,234", -1}, {"12abc", 12}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        std::string body =
            std::string("<root><item><id>1</id><hot>") + c.text + "</hot></item></root>";
        auto items = zavo::ReadRecommendItems(Write(body).c_str());
        ASSERT_TRUE(items);
        ASSERT_EQ(items->size(), 1u);
        EXPECT_EQ((*items)[0].hot, c.hot);
    }
}

// The readers differ here: recommend items and categories come back as a valid but empty list,
// channels as no document, since there is no third child. Code that calls them has to handle both
// outcomes.
TEST_F(LiveDocuments, AnErrorDocumentUnderRootGivesNoEntries) {
    std::string path = Write("<root><error>not found</error></root>");
    auto items = zavo::ReadRecommendItems(path.c_str());
    ASSERT_TRUE(items);
    EXPECT_TRUE(items->empty());
    auto chans = zavo::ReadGuideChannels(path.c_str());
    EXPECT_FALSE(chans);
    auto cats = zavo::ReadGuideCategories(path.c_str());
    ASSERT_TRUE(cats);
    EXPECT_TRUE(cats->empty());
}

}  // namespace
