/*
 * Checks the dotted version comparison, both against the client's built-in version and between two
 * given texts. The result is 1 when the first text is newer, -1 when it is older and 0 when they
 * count as equal.
 */
#include "CompareVersion.h"

#include <string>

#include <gtest/gtest.h>

namespace {

struct VersionCase {
    const char* given;
    int expected;
};

class CompareVersionTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(CompareVersionTest, AgainstTheShippedClient) {
    EXPECT_EQ(CompareVersion(GetParam().given), GetParam().expected) << GetParam().given;
}

INSTANTIATE_TEST_SUITE_P(
    Versions, CompareVersionTest,
    ::testing::Values(VersionCase{"1.1.4.0", 1}, VersionCase{"1.1.10.0", 1}, VersionCase{"2.0.0.0", 1},
                      VersionCase{"1.1.3.1", 1}, VersionCase{"1.1.3.0", 0}, VersionCase{"1.1.2.9", -1},
                      VersionCase{"1.0.9.9", -1}, VersionCase{"0.9", -1},
                      // either text exhausted first ends the comparison as equal
                      VersionCase{"1.1.3", 0}, VersionCase{"1.1.3.0.1", 0}, VersionCase{"1.1", 0},
                      VersionCase{"", 0},
                      // the first differing component decides, later ones do not matter
                      VersionCase{"1.2", 1}, VersionCase{"1.0.99", -1},
                      // a component of many digits saturates instead of overflowing
                      VersionCase{"1.1.99999999999999999999999999999999", 1}));

TEST(CompareVersionTextsTest, IsAntisymmetricAndHandlesMissingTexts) {
    EXPECT_EQ(zavo::CompareVersionTexts("1.1.3.0", "1.1.4.0"), -1);
    EXPECT_EQ(zavo::CompareVersionTexts("1.1.4.0", "1.1.3.0"), 1);
    EXPECT_EQ(zavo::CompareVersionTexts(nullptr, "1.1.3.0"), 0);
    EXPECT_EQ(CompareVersion(nullptr), 0);
    const std::string huge(300, '9');
    // 300 and 301 digits are different numbers, but both stop at the same upper limit and so
    // compare as equal.
    EXPECT_EQ(zavo::CompareVersionTexts(huge.c_str(), (huge + "8").c_str()), 0) << "both saturate";
}

}  // namespace
