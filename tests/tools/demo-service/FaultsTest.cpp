// The client API's fault switches: held answers, 404 pages and the big list.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>
#include <string>

#include "DemoTestService.h"

namespace zavo::demo::test {
namespace {

// The status of a GET, 0 when no answer came.
int StatusOf(const std::string& path) {
    // Get's result is false when no answer came, and its status may not be read then.
    auto r = Get(Keys().clientApiHost, path);
    return r ? r->status : 0;
}

// Waits (bounded) until the faults page shows the line.
bool FaultsShow(const std::string& line) {
    // 200 tries with pauses of 25 ms give about 5 seconds, plus the time the requests take.
    for (int i = 0; i < 200; ++i) {
        auto r = Get(Keys().clientApiHost, "/demo/faults");
        if (r && r->body.find(line + "\n") != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
}

// The order matters: stall, send, wait until the request is held, check, clear, and only then
// collect the answer.
TEST(DemoFaults, AStalledPrefixHoldsItsAnswersUntilCleared) {
    const std::string& api = Keys().clientApiHost;
    ASSERT_TRUE(Get(api, "/demo/faults?api_stall=/Client/guard"));
    // launch::async forces a thread of its own; a deferred call would not send the request before
    // get().
    auto held = std::async(std::launch::async, [&] { return Get(api, "/Client/guard"); });
    // Without this wait the checks below could run before the request had reached the service.
    ASSERT_TRUE(FaultsShow("api_held = 1"));
    // Other paths and the switches themselves are answered meanwhile.
    auto other = Get(api, "/Client/searchRec");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 200);
    // A wait of zero only asks for the state: timeout means the request is still unanswered.
    EXPECT_EQ(held.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    // An empty value clears the prefix and releases the held answer. It has to come before
    // held.get(), which blocks until that answer arrives.
    ASSERT_TRUE(Get(api, "/demo/faults?api_stall="));
    auto answered = held.get();
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->status, 200);
    EXPECT_NE(answered->body.find("<root>"), std::string::npos);
    EXPECT_TRUE(FaultsShow("api_held = 0"));
}

TEST(DemoFaults, AnErrorPrefixAnswers404WithAnHtmlPage) {
    const std::string& api = Keys().clientApiHost;
    ASSERT_TRUE(Get(api, "/demo/faults?api_error=/Client/search/"));
    auto failed = Get(api, "/Client/search/get/abc");
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->status, 404);
    EXPECT_NE(failed->body.find("<html>"), std::string::npos);
    // Compared as a prefix, so a charset may follow the type.
    EXPECT_EQ(failed->get_header_value("Content-Type").rfind("text/html", 0), 0u);
    auto live = Get(api, "/Client/live");
    ASSERT_TRUE(live);
    EXPECT_EQ(live->status, 200);
    // Clears the prefix on the shared service; the same search must then answer 200 again.
    ASSERT_TRUE(Get(api, "/demo/faults?api_error="));
    auto again = Get(api, "/Client/search/get/abc");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 200);
}

TEST(DemoFaults, TheBigListPutsNFilmsIntoOneSubCategory) {
    const std::string& api = Keys().clientApiHost;
    const std::string big = "/Client/videoList/get/" + std::to_string(DemoDocuments::kBigListId);
    // A negative size is refused, and the next line shows that the list is still absent
    // afterwards.
    EXPECT_EQ(StatusOf("/demo/faults?big_list=-1"), 400);
    EXPECT_EQ(StatusOf(big), 404) << "not listed until switched on";

    ASSERT_EQ(StatusOf("/demo/faults?big_list=5000"), 200);
    auto category = FetchXml(api, "/Client/videoList/get/1");
    ASSERT_TRUE(category);
    bool listed = false;
    for (auto* e = category->Root()->FirstChildElement(); e; e = e->NextSiblingElement())
        listed = listed || Int(e, "id") == DemoDocuments::kBigListId;
    EXPECT_TRUE(listed);
    auto films = FetchXml(api, big);
    ASSERT_TRUE(films);
    EXPECT_EQ(Int(films->Root(), "total"), 5000);
    const auto* list = Child(films->Root(), 2);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Children(list), 5000);
    const auto* last = list->LastChildElement();
    // The film ids run on without gaps from kBigListFirstFilm, so film 5000 has the offset 4999.
    EXPECT_EQ(Int(last, "id"), DemoDocuments::kBigListFirstFilm + 4999);
    EXPECT_EQ(Int(last, "last"), 0);
    EXPECT_NE(Text(last, "url").find("/vod/"), std::string::npos);

    // Size 0 takes the list away again, so tests that walk the catalogue do not meet the 5,000
    // films.
    ASSERT_EQ(StatusOf("/demo/faults?big_list=0"), 200);
    EXPECT_EQ(StatusOf(big), 404);
}

}  // namespace
}  // namespace zavo::demo::test
