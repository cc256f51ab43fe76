#include <gtest/gtest.h>

#include <string>

#include "DemoTestService.h"

namespace zavo::demo::test {
namespace {

TEST(DemoRequests, ListsTheClientApiPathsAnsweredAndClearsOnRequest) {
    const std::string& api = Keys().clientApiHost;
    Get(api, "/demo/requests?clear=1");
    ASSERT_FALSE(FetchFile(api, "/Client/live").empty());
    ASSERT_FALSE(FetchFile(api, "/Client/videoInfo/get/999999999").empty());
    auto listed = Get(api, "/demo/requests?clear=1");
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->status, 200);
    EXPECT_EQ(listed->body, "200 /Client/live\n404 /Client/videoInfo/get/999999999\n")
        << "the /demo/ requests themselves are left out";
    auto empty = Get(api, "/demo/requests");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->body, "");
}

}  // namespace
}  // namespace zavo::demo::test
