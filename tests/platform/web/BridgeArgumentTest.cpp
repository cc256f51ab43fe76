// Conversion of page arguments into the client's texts and numbers, and the
// system code page conversion behind it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <QJsonArray>
#include <QJsonObject>

#include "SystemCodePage.h"
#include "WebBridge.h"

namespace zavo {
namespace {

struct TextCase {
    const char* label;
    QJsonValue value;
    QString wide;
    std::string gbk;
};

class TextArgumentTest : public testing::TestWithParam<TextCase> {};

TEST_P(TextArgumentTest, ConvertsToTextInSystemCodePage) {
    const TextCase& c = GetParam();
    const BridgeArgument a = WebBridge::ConvertArgument(c.value, BridgeArgKind::Text);
    EXPECT_EQ(a.wide, c.wide) << c.label;
    EXPECT_EQ(a.text, c.gbk) << c.label;
}

INSTANTIATE_TEST_SUITE_P(
    Table, TextArgumentTest,
    testing::Values(
        TextCase{"ascii", QJsonValue("12345"), "12345", "12345"},
        TextCase{"chinese", QJsonValue(QString::fromUtf8("中文")), QString::fromUtf8("中文"), "\xD6\xD0\xCE\xC4"},
        TextCase{"integral number", QJsonValue(42.0), "42", "42"},
        TextCase{"fraction", QJsonValue(2.5), "2.5", "2.5"},
        TextCase{"negative", QJsonValue(-7.0), "-7", "-7"},
        TextCase{"boolean", QJsonValue(true), "true", "true"},
        TextCase{"null", QJsonValue(QJsonValue::Null), "", ""},
        TextCase{"omitted", QJsonValue(QJsonValue::Undefined), "", ""},
        TextCase{"object from a crafted message", QJsonValue(QJsonObject{{"a", 1}}), "", ""},
        TextCase{"character GBK lacks", QJsonValue(QString::fromUtf8("a\xF0\x9F\x98\x80z")),
                 QString::fromUtf8("a\xF0\x9F\x98\x80z"), "a?z"}));

struct NumberCase {
    const char* label;
    QJsonValue value;
    std::uint32_t number;
};

class NumberArgumentTest : public testing::TestWithParam<NumberCase> {};

TEST_P(NumberArgumentTest, ConvertsToUnsigned32) {
    const NumberCase& c = GetParam();
    EXPECT_EQ(WebBridge::ConvertArgument(c.value, BridgeArgKind::Number).number, c.number) << c.label;
}

INSTANTIATE_TEST_SUITE_P(
    Table, NumberArgumentTest,
    testing::Values(NumberCase{"integer", QJsonValue(12.0), 12u},
                    NumberCase{"fraction truncates", QJsonValue(3.9), 3u},
                    NumberCase{"negative wraps", QJsonValue(-1.0), 4294967295u},
                    NumberCase{"above 2^32 wraps", QJsonValue(4294967296.0 + 5), 5u},
                    NumberCase{"largest", QJsonValue(4294967295.0), 4294967295u},
                    NumberCase{"numeric text", QJsonValue(" 17 "), 17u},
                    NumberCase{"non-numeric text", QJsonValue("abc"), 0u},
                    NumberCase{"boolean", QJsonValue(true), 1u},
                    NumberCase{"null", QJsonValue(QJsonValue::Null), 0u},
                    NumberCase{"omitted", QJsonValue(QJsonValue::Undefined), 0u},
                    NumberCase{"array", QJsonValue(QJsonArray{5}), 0u}));

TEST(SystemCodePage, ConvertsChineseText) {
    EXPECT_EQ(ToSystemCodePage(QString::fromUtf8("剧名 第12集")),
              std::string("\xBE\xE7\xC3\xFB \xB5\xDA" "12\xBC\xAF"));
    EXPECT_EQ(ToSystemCodePage(QString()), "");
}

}  // namespace
}  // namespace zavo
