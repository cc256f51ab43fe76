// Live channels of the content server: endless MPEG-TS, a bounded number of
// connections, and the switches that drop connections for reconnect tests.
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "DemoCatalogue.h"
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
        if (started && r.status == 200) *started = true;
        return r.bytes < stopAfter;
    });
    r.ended = static_cast<bool>(res);  // otherwise the reader stopped it
    return r;
}

// A viewer on its own thread: reads a live address until Leave(), keeping
// the bytes (up to a cap), when the first came, and each video key frame's
// time stamp with the moment it arrived.
class Watcher {
public:
    struct Key {
        int64_t pts;
        Clock::time_point arrived;
    };

    explicit Watcher(std::string path, size_t keepBytes = 64 * 1024)
        : keep_(keepBytes), thread_([this, path = std::move(path)] { Run(path); }) {}
    ~Watcher() { Leave(); }

    void Leave() {
        leave_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    bool WaitForBytes(size_t n, std::chrono::seconds bound) {
        return WaitUntil([&] { return bytes_ >= n; }, bound);
    }
    bool WaitForKeys(size_t n, std::chrono::seconds bound) {
        return WaitUntil([&] { return Keys().size() >= n; }, bound);
    }
    size_t Bytes() const { return bytes_; }
    std::optional<Clock::time_point> FirstBytes() const {
        std::lock_guard<std::mutex> hold(lock_);
        return first_;
    }
    std::string Head() const {
        std::lock_guard<std::mutex> hold(lock_);
        return head_;
    }
    std::vector<Key> Keys() const {
        std::lock_guard<std::mutex> hold(lock_);
        return keys_;
    }

    // The stream's layout, read from the bytes as a receiver would.
    static int Pid(const std::string& ts, size_t packet) {
        auto* p = reinterpret_cast<const unsigned char*>(ts.data() + packet * 188);
        return ((p[1] & 0x1F) << 8) | p[2];
    }
    // The PID the first programme's map travels on (packet: a PAT).
    static int PmtPid(const std::string& ts, size_t packet) {
        auto* p = reinterpret_cast<const unsigned char*>(ts.data() + packet * 188);
        const unsigned char* section = p + 5 + p[4];
        return ((section[10] & 0x1F) << 8) | section[11];
    }
    // The video stream's PID (packet: a PMT), or -1.
    static int VideoPid(const std::string& ts, size_t packet) {
        auto* p = reinterpret_cast<const unsigned char*>(ts.data() + packet * 188);
        const unsigned char* section = p + 5 + p[4];
        int length = 3 + (((section[1] & 0x0F) << 8) | section[2]) - 4;
        int i = 12 + (((section[10] & 0x0F) << 8) | section[11]);
        for (; i + 5 <= length; i += 5 + (((section[i + 3] & 0x0F) << 8) | section[i + 4]))
            if (section[i] == 0x1B)
                return ((section[i + 1] & 0x1F) << 8) | section[i + 2];
        return -1;
    }
    static bool RandomAccess(const std::string& ts, size_t packet) {
        auto* p = reinterpret_cast<const unsigned char*>(ts.data() + packet * 188);
        return (p[3] & 0x20) && p[4] > 0 && (p[5] & 0x40);
    }
    // The PTS of the PES that starts in the packet, or -1.
    static int64_t Pts(const std::string& ts, size_t packet) {
        auto* p = reinterpret_cast<const unsigned char*>(ts.data() + packet * 188);
        if (!(p[1] & 0x40))
            return -1;
        const unsigned char* pes = p + 4 + ((p[3] & 0x20) ? 1 + p[4] : 0);
        if (pes[0] != 0 || pes[1] != 0 || pes[2] != 1 || !(pes[7] & 0x80))
            return -1;
        const unsigned char* t = pes + 9;
        return (int64_t(t[0] >> 1) & 7) << 30 | int64_t(t[1]) << 22 | int64_t(t[2] >> 1) << 15 |
               int64_t(t[3]) << 7 | int64_t(t[4] >> 1);
    }

private:
    template <typename Done>
    bool WaitUntil(Done done, std::chrono::seconds bound) {
        auto deadline = Clock::now() + bound;
        while (!done() && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return done();
    }

    void Run(const std::string& path) {
        httplib::Client client("http://" + Service().MediaHost());
        client.set_read_timeout(30);
        std::string packets;  // unparsed whole-stream bytes
        int pmtPid = -1, videoPid = -1;
        client.Get(path.c_str(), [&](const char* data, size_t n) {
            Clock::time_point now = Clock::now();
            std::lock_guard<std::mutex> hold(lock_);
            if (!first_)
                first_ = now;
            if (head_.size() < keep_)
                head_.append(data, std::min(n, keep_ - head_.size()));
            bytes_ += n;
            packets.append(data, n);
            size_t whole = packets.size() / 188;
            for (size_t i = 0; i < whole; ++i) {
                int pid = Pid(packets, i);
                if (pid == 0)
                    pmtPid = PmtPid(packets, i);
                else if (pid == pmtPid)
                    videoPid = VideoPid(packets, i);
                else if (pid == videoPid && RandomAccess(packets, i))
                    keys_.push_back({Pts(packets, i), now});
            }
            packets.erase(0, whole * 188);
            return !leave_;
        });
    }

    const size_t keep_;
    std::atomic<bool> leave_{false};
    std::atomic<size_t> bytes_{0};
    mutable std::mutex lock_;
    std::optional<Clock::time_point> first_;
    std::string head_;
    std::vector<Key> keys_;
    std::thread thread_;
};

// The ffmpeg processes of this test program that loop the clip.
std::vector<int> FeedProcesses(const std::string& clip) {
    std::vector<int> found;
    DIR* proc = opendir("/proc");
    while (dirent* e = proc ? readdir(proc) : nullptr) {
        int pid = std::atoi(e->d_name);
        if (pid <= 0)
            continue;
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        std::getline(stat, line);
        size_t close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream rest(line.substr(close + 2));
        char state = 0;
        int parent = 0;
        rest >> state >> parent;
        if (parent != getpid() || state == 'Z')
            continue;
        std::ifstream cmd("/proc/" + std::to_string(pid) + "/cmdline");
        std::string args((std::istreambuf_iterator<char>(cmd)), std::istreambuf_iterator<char>());
        if (args.find(clip) != std::string::npos)
            found.push_back(pid);
    }
    if (proc)
        closedir(proc);
    return found;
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

TEST_F(LiveFeedsTest, ViewersOfAChannelShareOneFeedThatOutlivesALeavingViewer) {
    DemoCatalogue catalogue;
    const LiveChannel* channel = catalogue.FindChannel(2002);
    ASSERT_TRUE(channel);
    const std::string clip = Service().Media().ChannelClip(channel->id, channel->clip);
    Watcher first("/live/2002.ts");
    ASSERT_TRUE(first.WaitForBytes(1, std::chrono::seconds(20)));
    Watcher second("/live/2002.ts");
    ASSERT_TRUE(second.WaitForBytes(1, std::chrono::seconds(20)));
    std::vector<int> shared = FeedProcesses(clip);
    EXPECT_EQ(shared.size(), 1u);

    second.Leave();
    size_t before = first.Bytes();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_GT(first.Bytes(), before);  // the feed goes on for the viewer left
    EXPECT_EQ(FeedProcesses(clip), shared);

    // Without viewers the feed stops after a while (1 s in the test service).
    first.Leave();
    auto deadline = Clock::now() + std::chrono::seconds(15);
    while (!FeedProcesses(clip).empty() && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(FeedProcesses(clip).empty());
}

TEST_F(LiveFeedsTest, LateViewerStartsAtOnceWithTheLatestKeyFrame) {
    Watcher first("/live/2009.ts");
    // Two key frames seen: the feed runs at its real-time pace. Then join in
    // the middle of a group of pictures (1 s long).
    ASSERT_TRUE(first.WaitForKeys(2, std::chrono::seconds(20)));
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    Clock::time_point joined = Clock::now();
    std::vector<Watcher::Key> seen = first.Keys();

    Watcher late("/live/2009.ts", 3 * 188);
    ASSERT_TRUE(late.WaitForBytes(3 * 188, std::chrono::seconds(20)));
    late.Leave();
    // The feed's next key frame after the late viewer asked.
    auto next = [&]() -> std::optional<Clock::time_point> {
        for (const Watcher::Key& k : first.Keys())
            if (k.arrived > joined)
                return k.arrived;
        return std::nullopt;
    };
    auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!next() && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    first.Leave();

    // PAT, PMT, then the video key frame's first packet.
    std::string head = late.Head();
    ASSERT_EQ(head.size(), 3 * 188u);
    for (size_t i = 0; i < 3; ++i) ASSERT_EQ(head[i * 188], 0x47) << i;
    EXPECT_EQ(Watcher::Pid(head, 0), 0);
    int pmtPid = Watcher::PmtPid(head, 0);
    EXPECT_EQ(Watcher::Pid(head, 1), pmtPid);
    int videoPid = Watcher::VideoPid(head, 1);
    ASSERT_GT(videoPid, 0);
    EXPECT_EQ(Watcher::Pid(head, 2), videoPid);
    EXPECT_TRUE(Watcher::RandomAccess(head, 2));
    // It is the key frame of the group in progress, not the next one...
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(Watcher::Pts(head, 2), seen.back().pts);
    // ...and its bytes came before the feed made the next key frame.
    ASSERT_TRUE(next());
    ASSERT_TRUE(late.FirstBytes());
    EXPECT_LT(*late.FirstBytes(), *next());
}

TEST_F(LiveFeedsTest, ConnectionsBeyondTheLimitGet503) {
    // The test service allows three. Connections of earlier tests that
    // their readers closed are released once the server notices.
    auto deadline = Clock::now() + std::chrono::seconds(20);
    while (Service().Live().Active() > 0 && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(Service().Live().Active(), 0);
    std::atomic<bool> s1{false}, s2{false}, s3{false};
    std::atomic<bool>* flags[] = {&s1, &s2, &s3};
    std::vector<std::thread> readers;
    for (auto* f : flags) readers.emplace_back([f] { Read("/live/2005.ts", SIZE_MAX, f); });
    deadline = Clock::now() + std::chrono::seconds(20);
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
