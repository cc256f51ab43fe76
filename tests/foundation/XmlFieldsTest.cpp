#include "XmlFields.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ScratchFolder.h"

namespace {

using zavo::test::WriteFile;

class XmlFieldsTest : public ::testing::Test {
protected:
    std::unique_ptr<zavo::XmlDocument> Load(const std::string& text) {
        EXPECT_TRUE(WriteFile(path_, text));
        return LoadXmlDocument(path_.c_str());
    }
    zavo::test::ScratchFolder dir_;
    std::string path_ = dir_.File("doc.xml");
};

const char kList[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<root>\n"
    "  <item><id>17</id><title>  News \n  at  nine </title><url>http://h/a</url></item>\n"
    "  <item><id>x5</id><info><deep>d</deep></info><after>a</after><empty/></item>\n"
    "</root>\n";

TEST_F(XmlFieldsTest, WalkFindsTheFieldsOfTheStartElement) {
    auto doc = Load(kList);
    ASSERT_TRUE(doc->loaded);
    ASSERT_NE(doc->Root(), nullptr);
    const tinyxml2::XMLElement* first = doc->Root()->FirstChildElement("item");
    const tinyxml2::XMLElement* second = first->NextSiblingElement("item");
    struct Case {
        const tinyxml2::XMLElement* start;
        const char* name;
        bool found;
        const char* text;
    } cases[] = {
        {first, "title", true, "News at nine"},  // white space condensed
        {first, "url", true, "http://h/a"},
        {first, "item", true, ""},     // the start itself: its first child is an element
        {first, "Title", false, ""},   // names are case-sensitive
        {second, "deep", true, "d"},   // through the first branch
        {second, "after", false, ""},  // behind a sibling with children: never reached
        {first, "after", false, ""},   // the walk does not climb to the next item
        {doc->Root(), "id", true, "17"},
        {nullptr, "id", false, ""},
    };
    for (const Case& c : cases) {
        char buf[1024] = {};
        EXPECT_EQ(FindElementText(c.start, c.name, buf), c.found) << c.name;
        if (std::strcmp(c.name, "item") != 0) {
            EXPECT_STREQ(buf, c.text) << c.name;
        }
    }
}

TEST_F(XmlFieldsTest, EmptyElementLeavesTheBufferAndReadsAsZero) {
    auto doc = Load("<item><count/><n>42abc</n><neg>-3</neg><t>abc</t></item>");
    char buf[16] = "keep";
    EXPECT_TRUE(FindElementText(doc->Root(), "count", buf));
    EXPECT_STREQ(buf, "keep");
    struct Case {
        const char* name;
        bool found;
        int value;
    } cases[] = {
        {"count", true, 0}, {"n", true, 42}, {"neg", true, -3}, {"t", true, 0}, {"none", false, 0}};
    for (const Case& c : cases) {
        int value = 99;
        EXPECT_EQ(FindElementInt(c.name, &value, doc->Root()), c.found) << c.name;
        EXPECT_EQ(value, c.value) << c.name;
    }
}

TEST_F(XmlFieldsTest, LongValuesAreCutAtTheBufferSize) {
    std::string longText(5000, 'v');
    auto doc = Load("<item><title>" + longText + "</title></item>");
    char big[1024];
    std::memset(big, 'x', sizeof big);
    EXPECT_TRUE(FindElementText(doc->Root(), "title", big));
    EXPECT_EQ(std::strlen(big), 1023u);
    char small[260 + 4];
    std::memset(small, 'x', sizeof small);
    EXPECT_TRUE(FindElementText(doc->Root(), "title", small, 260));
    EXPECT_EQ(std::strlen(small), 259u);
    EXPECT_EQ(small[260], 'x');  // nothing written past the given size
    int value = 1;
    EXPECT_TRUE(FindElementInt("title", &value, doc->Root()));
    EXPECT_EQ(value, 0);
}

TEST_F(XmlFieldsTest, MissingOrMalformedFileHasNoRoot) {
    auto missing = LoadXmlDocument(dir_.File("none.xml").c_str());
    EXPECT_FALSE(missing->loaded);
    EXPECT_EQ(missing->Root(), nullptr);
    EXPECT_EQ(LoadXmlDocument(nullptr)->Root(), nullptr);
    for (const char* text : {"", "<root>", "<root></wrong>", "not xml", "<a><b></a>"}) {
        auto doc = Load(text);
        EXPECT_FALSE(doc->loaded) << text;
        EXPECT_EQ(doc->Root(), nullptr) << text;
    }
}

TEST_F(XmlFieldsTest, DocumentCutAtEveryOffsetNeverCrashes) {
    std::string text = kList;
    for (size_t cut = 0; cut < text.size(); ++cut) {
        auto doc = Load(text.substr(0, cut));
        if (doc->Root() == nullptr)
            continue;
        char buf[1024] = {};
        FindElementText(doc->Root(), "title", buf);
        EXPECT_LT(std::strlen(buf), sizeof buf);
    }
    auto whole = Load(text);
    EXPECT_NE(whole->Root(), nullptr);
}

TEST_F(XmlFieldsTest, DeepNestingIsRefusedWithoutCrash) {
    std::string text;
    const int depth = 100000;
    for (int i = 0; i < depth; ++i) text += "<a>";
    text += "x";
    for (int i = 0; i < depth; ++i) text += "</a>";
    auto doc = Load(text);
    EXPECT_EQ(doc->Root(), nullptr);
    char buf[16] = {};
    EXPECT_FALSE(FindElementText(doc->Root(), "a", buf));
}

}  // namespace
