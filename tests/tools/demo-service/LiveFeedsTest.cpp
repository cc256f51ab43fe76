// Live channels of the content server: endless MPEG-TS, a bounded number of
// connections, and the switches that drop connections for reconnect tests.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "DemoTestService.h"
#include "ScratchFolder.h"

namespace zavo::demo::test {
namespace {

using Clock = std::chrono::steady_clock;

// Reads a live address until stopAfter bytes arrived or the server ended the
// connection; how many bytes came and whether the server ended it.
struct Reading {
    size_t bytes = 0;
    bool ended = false;
    int status = 0;
    std::string head;
};

Reading Read(const std::string& path, size_t stopAfter, std::atomic<bool>* started = nullptr) {
    Reading r;
    httplib::Client client("http://" + Service().MediaHost());
    client.set_read_timeout(30);
    auto res = client.Get(path.c_str(), httplib::Headers{}, [&](const httplib::Response& response) {
        r.status = response.status;
        return true;
    }, [&](const char* data, size_t n) {
        if (r.head.size() < 376) r.head.append(data, std::min(n, 376 - r.head.size()));
        r.bytes += n;
        if (started) *started = true;
        return r.bytes < stopAfter;
    });
    r.ended = static_cast<bool>(res);  // otherwise the reader stopped it
    return r;
}

class LiveFeedsTest : public ::testing::Test {
protected:
    void TearDown() override { Get(Keys().clientApiHost, "/demo/faults?live_drop_after=0"); }
};

TEST_F(LiveFeedsTest, ChannelStreamsMpegTsBeyondOneClipLength) {
    // A 6-second clip is under 600 kB; more than that means the loop went on.
    Reading r = Read("/live/2001.ts", 700 * 1024);
    EXPECT_EQ(r.status, 200);
    EXPECT_FALSE(r.ended);
    ASSERT_GE(r.head.size(), 376u);
    EXPECT_EQ(r.head[0], 0x47);    // TS sync bytes, 188 apart
    EXPECT_EQ(r.head[188], 0x47);
    EXPECT_GE(r.bytes, 700u * 1024);
}

TEST_F(LiveFeedsTest, EachChannelHasItsOwnClip) {
    // 2001 and 2007 would share a patterned clip; their titled clips differ.
    const MediaLibrary& media = Service().Media();
    EXPECT_NE(media.ChannelClip(2001, 0), media.ChannelClip(2007, 0));
    EXPECT_NE(zavo::test::ReadFile(media.ChannelClip(2001, 0)), zavo::test::ReadFile(media.ChannelClip(2007, 0)));
}

TEST_F(LiveFeedsTest, UnknownChannelIs404) { EXPECT_EQ(Get(Service().MediaHost(), "/live/9999.ts")->status, 404); }

TEST_F(LiveFeedsTest, DropNowEndsOpenConnections) {
    std::atomic<bool> started{false};
    Reading r;
    std::thread reader([&] { r = Read("/live/2003.ts", SIZE_MAX, &started); });
    auto deadline = Clock::now() + std::chrono::seconds(20);
    while (!started && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(started);
    auto res = httplib::Client("http://" + Keys().clientApiHost).Post("/demo/live/drop");
    ASSERT_TRUE(res);
    reader.join();  // the read ends because the server closed the connection
    EXPECT_GT(r.bytes, 0u);
    EXPECT_TRUE(r.ended);
}

TEST_F(LiveFeedsTest, DropAfterEndsEachConnectionAndANewOneWorks) {
    Get(Keys().clientApiHost, "/demo/faults?live_drop_after=1");
    Reading r = Read("/live/2004.ts", SIZE_MAX);
    EXPECT_TRUE(r.ended);
    EXPECT_GT(r.bytes, 0u);
    Reading again = Read("/live/2004.ts", SIZE_MAX);  // a reconnect is served again
    EXPECT_TRUE(again.ended);
    EXPECT_GT(again.bytes, 0u);
}

TEST_F(LiveFeedsTest, ConnectionsBeyondTheLimitGet503) {
    // The test service allows three.
    std::atomic<bool> s1{false}, s2{false}, s3{false};
    std::atomic<bool>* flags[] = {&s1, &s2, &s3};
    std::vector<std::thread> readers;
    for (auto* f : flags) readers.emplace_back([f] { Read("/live/2005.ts", SIZE_MAX, f); });
    auto deadline = Clock::now() + std::chrono::seconds(20);
    while (!(s1 && s2 && s3) && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(s1 && s2 && s3);
    Reading fourth = Read("/live/2006.ts", 1);
    EXPECT_EQ(fourth.status, 503);
    httplib::Client("http://" + Keys().clientApiHost).Post("/demo/live/drop");
    for (auto& t : readers) t.join();
    // Slots come back once the dropped connections are released.
    deadline = Clock::now() + std::chrono::seconds(20);
    while (Service().Live().Active() > 0 && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(Service().Live().Active(), 0);
}

}  // namespace
}  // namespace zavo::demo::test
