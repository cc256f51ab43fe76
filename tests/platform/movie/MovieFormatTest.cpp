// Movie names to our HTML5 documents, and the invoke request and answer texts.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include "InvokeRequest.h"
#include "MovieName.h"

namespace zavo {
namespace {

// Checks the text conversions around a movie, with no window or page involved. MovieDocumentUrl
// turns a movie name and a base folder into the document's URL, ParseInvokeRequest reads a call
// into a name and JSON arguments, and InvokeResultXml writes a returned value as text. The tests
// share no state and mostly walk a table, printing the failing row's own text so it can be found.
struct NameCase {
    const char* name;
    const char* url;
};

class MovieNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(MovieNameTest, MapsSwfNamesToHtmlDocuments) {
    // Compared as toString() text, which keeps 走马灯 readable instead of percent-encoded, so the
    // table can hold plain UTF-8.
    EXPECT_EQ(MovieDocumentUrl(QString::fromUtf8(GetParam().name), "/opt/zavotv").toString(),
              QString::fromUtf8(GetParam().url))
        << GetParam().name;
}

// Rules held by the rows: relative names resolve against the base folder, "." and ".." are folded
// away, and the ending is swapped in either case but only at the end of the path. So "AFP.swf.bak"
// stays as it is, while "AdPlayer.swf?pos=1#t" changes before the query and keeps "?pos=1#t". An
// empty name gives an empty URL, not the base folder.
INSTANTIATE_TEST_SUITE_P(
    Table, MovieNameTest,
    testing::Values(
        NameCase{"skin/AFP.swf", "file:///opt/zavotv/skin/AFP.html"},
        NameCase{"skin/loading3.swf", "file:///opt/zavotv/skin/loading3.html"},
        NameCase{"skin/Zavo走马灯.swf", "file:///opt/zavotv/skin/Zavo走马灯.html"},
        NameCase{"skin/AFP.SWF", "file:///opt/zavotv/skin/AFP.html"},
        NameCase{"/opt/zavotv/skin/AFP.swf", "file:///opt/zavotv/skin/AFP.html"},
        NameCase{"/opt/zavotv/./skin/../skin/AFP.swf", "file:///opt/zavotv/skin/AFP.html"},
        NameCase{"skin/banner.html", "file:///opt/zavotv/skin/banner.html"},
        NameCase{"skin/AFP.swf.bak", "file:///opt/zavotv/skin/AFP.swf.bak"},
        NameCase{"http://ad.example/player/AdPlayer.swf", "http://ad.example/player/AdPlayer.html"},
        NameCase{"http://ad.example/p/AdPlayer.swf?pos=1#t", "http://ad.example/p/AdPlayer.html?pos=1#t"},
        NameCase{"file:///srv/movies/x.swf", "file:///srv/movies/x.html"},
        NameCase{"", ""}));

TEST(InvokeRequest, ReadsTheRequestsTheClientSends) {
    for (const char* name : {"playPreAD", "stopHandler", "pauseHandler"}) {
        const QString text = QStringLiteral("<invoke name=\"%1\" returntype=\"xml\"><arguments></arguments></invoke>")
                                 .arg(QString::fromUtf8(name));
        InvokeRequest request;
        ASSERT_TRUE(ParseInvokeRequest(text, &request)) << name;
        EXPECT_EQ(request.name, QString::fromUtf8(name));
        // An empty arguments element is a valid call with no arguments, not an error.
        EXPECT_TRUE(request.arguments.isEmpty());
    }
}

TEST(InvokeRequest, ReadsEveryArgumentType) {
    InvokeRequest request;
    ASSERT_TRUE(ParseInvokeRequest(
        "<invoke name=\"f\" returntype=\"xml\"><arguments>"
        "<string>a &amp; 中</string><number>1.5</number><true/><false/><null/><undefined/>"
        "<array><property id=\"0\"><number>7</number></property><property id=\"1\"><string>x</string></property></array>"
        "<object><property id=\"k\"><true/></property></object>"
        "</arguments></invoke>",
        &request));
    // null and undefined both arrive as JSON null, so a reader of the arguments can't tell them
    // apart.
    const QJsonArray expected{QString::fromUtf8("a & 中"), 1.5, true, false, QJsonValue(), QJsonValue(),
                              QJsonArray{7, "x"}, QJsonObject{{"k", true}}};
    EXPECT_EQ(request.arguments, expected);
}

TEST(InvokeRequest, RefusesMalformedRequests) {
    // Each row breaks one rule, among them a wrong root element, a missing or empty name, an
    // unknown value type, a second root and an array child that is no property.
    const char* bad[] = {
        "",
        "not xml",
        "<call name=\"f\"><arguments/></call>",
        "<invoke returntype=\"xml\"><arguments/></invoke>",
        "<invoke name=\"\"><arguments/></invoke>",
        "<invoke name=\"f\"><arguments><string>x</arguments></invoke>",
        "<invoke name=\"f\"><arguments><date>1</date></arguments></invoke>",
        "<invoke name=\"f\"><arguments/></invoke><invoke name=\"g\"/>",
        "<invoke name=\"f\"><arguments><array><item/></array></arguments></invoke>",
    };
    for (const char* text : bad) {
        InvokeRequest request;
        EXPECT_FALSE(ParseInvokeRequest(QString::fromUtf8(text), &request)) << text;
    }
}

TEST(InvokeRequest, RefusesNestingBeyondTheLimit) {
    QString deep = "<string>x</string>";
    // Each round wraps the text in one more array, giving 40 arrays around a single string. The
    // XML stays well formed, so only its depth can cause the refusal.
    for (int i = 0; i < 40; ++i) deep = "<array><property id=\"0\">" + deep + "</property></array>";
    InvokeRequest request;
    EXPECT_FALSE(ParseInvokeRequest("<invoke name=\"f\"><arguments>" + deep + "</arguments></invoke>", &request));
}

TEST(InvokeRequest, WritesResultsAsValueText) {
    struct Case {
        QVariant value;
        const char* xml;
    };
    // An invalid QVariant and a null pointer stay distinct here, as undefined and null. An empty
    // string still gets its element, and markup characters in text are escaped.
    const Case cases[] = {
        {QVariant(), "<undefined/>"},
        {QVariant::fromValue(nullptr), "<null/>"},
        {true, "<true/>"},
        {false, "<false/>"},
        {3, "<number>3</number>"},
        {2.5, "<number>2.5</number>"},
        {QString("a<b"), "<string>a&lt;b</string>"},
        {QString(""), "<string></string>"},
        {QVariantList{1, "x"}, "<array><property id=\"0\"><number>1</number></property>"
                               "<property id=\"1\"><string>x</string></property></array>"},
        {QVariantMap{{"k", false}}, "<object><property id=\"k\"><false/></property></object>"},
    };
    for (const Case& c : cases) EXPECT_EQ(InvokeResultXml(c.value), QString::fromUtf8(c.xml)) << c.xml;
}

}  // namespace
}  // namespace zavo
