// The relay stand-in as the client meets it: a process named relay_worker,
// started with --LiveProxy.addr, serving every relay name of the demo
// catalogue as a live stream that FFmpeg opens and reads past a clip's end.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <dirent.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "DemoCatalogue.h"
#include "MediaLibrary.h"

// POSIX leaves this declaration to the program. It is handed to posix_spawn so that the relay
// inherits the test's environment.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

std::string BuildDir() {
    const char* b = std::getenv("ZAVO_BUILD_DIR");
    return b ? b : ".";
}

// Binding to port 0 lets the kernel choose an unused port, and getsockname reads the choice back.
// The socket is closed again so that the relay can bind the port itself.
int FreePort() {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    close(s);
    return ntohs(a.sin_port);
}

pid_t Spawn(const std::string& addr) {
    std::vector<std::string> args = {BuildDir() + "/bin/relay_worker", "--LiveProxy.addr=" + addr,
                                     "--media=" + BuildDir() + "/demo-test-media"};
    // The pointers refer to the strings in args, so args must stay unchanged until the spawn is
    // done. posix_spawn needs the closing null to find the end of the list.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

// The exit status once the process ends within the bound, else -1.
int WaitExit(pid_t pid, std::chrono::seconds bound) {
    auto deadline = Clock::now() + bound;
    while (Clock::now() < deadline) {
        int status = 0;
        // WNOHANG keeps the call from blocking, so the deadline holds. A process ended by a signal
        // has no exit status and is reported as 128, which differs from the statuses the tests
        // expect and from the -1 of a timeout.
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
}

// The looping feeds (ffmpeg processes) of a clip the relay runs now.
int FeedProcesses(pid_t relay, const std::string& clip) {
    int found = 0;
    DIR* proc = opendir("/proc");
    while (dirent* e = proc ? readdir(proc) : nullptr) {
        // Entries of /proc that are not processes, such as "self", turn into 0 and are skipped.
        int pid = std::atoi(e->d_name);
        if (pid <= 0)
            continue;
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        std::getline(stat, line);
        // The command name stands in parentheses and may itself hold spaces or parentheses, so
        // fields are counted from the last one. In "7 (a b) S 42" the rest begins at "S 42": state
        // S, parent 42.
        size_t close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream rest(line.substr(close + 2));
        char state = 0;
        int parent = 0;
        rest >> state >> parent;
        // Only direct children of the relay count. A feed that has ended but is not yet reaped
        // shows as state Z and is left out.
        if (parent != relay || state == 'Z')
            continue;
        std::ifstream cmd("/proc/" + std::to_string(pid) + "/cmdline");
        // The arguments in cmdline are separated by zero bytes, so the file is read whole through
        // iterators; std::string and its find work across those bytes.
        std::string args((std::istreambuf_iterator<char>(cmd)), std::istreambuf_iterator<char>());
        if (args.find("-stream_loop") != std::string::npos && args.find(clip) != std::string::npos)
            ++found;
    }
    if (proc)
        closedir(proc);
    return found;
}

class RelayWorker : public ::testing::Test {
protected:
    // One relay serves the whole suite. The port must be chosen before Addr() is used, since both
    // the command line and the tests' URLs are built from it.
    static void SetUpTestSuite() {
        port_ = FreePort();
        pid_ = Spawn(Addr());
        ASSERT_GT(pid_, 0);
        // Listening starts at once; the clips may still be made meanwhile.
        auto deadline = Clock::now() + std::chrono::seconds(30);
        while (Clock::now() < deadline) {
            httplib::Client c("127.0.0.1", port_);
            // Any HTTP answer ends the wait, whatever its status; only a failed connection or
            // request is tried again.
            if (auto res = c.Get("/")) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    static void TearDownTestSuite() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            // SIGTERM gives the relay 20 seconds to end by itself. After SIGKILL the blocking
            // waitpid collects it, so no zombie remains.
            if (WaitExit(pid_, std::chrono::seconds(20)) < 0) {
                kill(pid_, SIGKILL);
                waitpid(pid_, nullptr, 0);
            }
        }
    }
    static std::string Addr() { return "127.0.0.1:" + std::to_string(port_); }

    // Static because SetUpTestSuite runs before any test object exists, and each test gets a fresh
    // object.
    static inline int port_ = 0;
    static inline pid_t pid_ = -1;
};

TEST_F(RelayWorker, RunsUnderTheNameTheClientLooksFor) {
    // The kernel keeps at most 15 characters in comm; the 12 of relay_worker fit, so the whole
    // name can be compared.
    std::ifstream comm("/proc/" + std::to_string(pid_) + "/comm");
    std::string name;
    std::getline(comm, name);
    EXPECT_EQ(name, "relay_worker");
}

TEST_F(RelayWorker, ServesARelayChannelThatFfmpegOpensAndReadsPastOneClip) {
    zavo::demo::DemoCatalogue catalogue;
    std::string relayName;
    // Takes the first channel whose switchMode is 1, the kind that is reached through a relay
    // name.
    for (const auto& c : catalogue.LiveCategories())
        for (const auto& ch : c.channels)
            if (ch.switchMode == 1 && relayName.empty()) relayName = ch.relayName;
    ASSERT_FALSE(relayName.empty());

    std::string url = "http://" + Addr() + "/" + relayName;
    AVFormatContext* fmt = nullptr;
    AVDictionary* opts = nullptr;
    av_dict_set(&opts, "rw_timeout", "60000000", 0);  // microseconds; the first start may still make clips
    ASSERT_EQ(avformat_open_input(&fmt, url.c_str(), nullptr, &opts), 0) << url;
    // Opening takes the options it used out of the dictionary and leaves the others, so what
    // remains still has to be freed.
    av_dict_free(&opts);
    ASSERT_GE(avformat_find_stream_info(fmt, nullptr), 0);
    int video = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    int audio = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    ASSERT_GE(video, 0);
    ASSERT_GE(audio, 0);
    EXPECT_EQ(fmt->streams[video]->codecpar->codec_id, AV_CODEC_ID_H264);

    // Read until the video time stamps span more than one clip (6 s): the loop
    // must continue with rising time stamps.
    AVRational tb = fmt->streams[video]->time_base;
    int64_t first = AV_NOPTS_VALUE, last = AV_NOPTS_VALUE;
    bool rising = true;
    AVPacket* pkt = av_packet_alloc();
    auto deadline = Clock::now() + std::chrono::seconds(40);
    while (Clock::now() < deadline && av_read_frame(fmt, pkt) >= 0) {
        // Decoding time stamps are compared because presentation times may step back where frames
        // are reordered. Each one must be strictly greater than the last, so a restart from zero
        // at the loop point shows up as not rising.
        if (pkt->stream_index == video && pkt->dts != AV_NOPTS_VALUE) {
            if (first == AV_NOPTS_VALUE) first = pkt->dts;
            if (last != AV_NOPTS_VALUE && pkt->dts <= last) rising = false;
            last = pkt->dts;
        }
        // Each packet read holds a reference to its data, which is dropped before the packet is
        // used again.
        av_packet_unref(pkt);
        // Ticks times the time base give seconds: at 1/90000, 7.5 s is 675000 ticks. That is
        // beyond one 6 s clip, so the loop point has been crossed.
        if (first != AV_NOPTS_VALUE && (last - first) * av_q2d(tb) > 7.5) break;
    }
    av_packet_free(&pkt);
    avformat_close_input(&fmt);
    // The checks follow the clean-up so that a failed assertion does not skip the frees.
    ASSERT_NE(first, AV_NOPTS_VALUE);
    EXPECT_GT((last - first) * av_q2d(tb), 7.5);
    EXPECT_TRUE(rising);
}

TEST_F(RelayWorker, ViewersOfOneRelayChannelShareOneFeed) {
    zavo::demo::DemoCatalogue catalogue;
    // The loops do not stop at a match, so this ends on the last relay channel. The pointer refers
    // into the catalogue, which has to outlive it.
    const zavo::demo::LiveChannel* channel = nullptr;
    for (const auto& c : catalogue.LiveCategories())
        for (const auto& ch : c.channels)
            if (ch.switchMode == 1)
                channel = &ch;
    ASSERT_TRUE(channel);
    const std::string relayName = channel->relayName;
    // Built over the same media folder that Spawn passes to the relay, so the path can be found in
    // the feed's arguments.
    const std::string clip = zavo::demo::MediaLibrary(BuildDir() + "/demo-test-media")
                                 .ChannelClip(channel->id, channel->clip);

    std::atomic<bool> leave{false};
    std::atomic<size_t> got[2] = {0, 0};
    std::vector<std::thread> viewers;
    for (auto* bytes : {&got[0], &got[1]}) {
        // bytes is captured by value because the loop variable changes on each turn. The other
        // captures are references, valid because the threads are joined before the test ends.
        viewers.emplace_back([&, bytes] {
            httplib::Client c("127.0.0.1", port_);
            c.set_read_timeout(60);
            c.Get(("/" + relayName).c_str(), [&](const char*, size_t n) {
                *bytes += n;
                // Returning false cancels the request; the live stream would otherwise keep the
                // viewer reading.
                return !leave;
            });
        });
    }
    auto deadline =
        Clock::now() + std::chrono::seconds(60);  // the first start may still make clips
    while ((got[0] == 0 || got[1] == 0) && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Counted while both viewers are still attached: each has received data, or the wait ran out,
    // and leave is not set yet.
    int feeds = FeedProcesses(pid_, clip);
    leave = true;
    for (auto& t : viewers) t.join();
    EXPECT_GT(got[0], 0u);
    EXPECT_GT(got[1], 0u);
    EXPECT_EQ(feeds, 1);
}

TEST_F(RelayWorker, UnknownNameIs404) {
    httplib::Client c("127.0.0.1", port_);
    auto res = c.Get("/no-such-channel");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 404);
}

TEST_F(RelayWorker, ASecondRelayOnTheSameAddressFailsInsteadOfSharingIt) {
    pid_t second = Spawn(Addr());
    ASSERT_GT(second, 0);
    // The relay from SetUpTestSuite still holds the address, so this one has to end by itself with
    // status 1. If it keeps running, the status is -1 and it is killed below.
    int status = WaitExit(second, std::chrono::seconds(20));
    if (status < 0) {
        kill(second, SIGKILL);
        waitpid(second, nullptr, 0);
    }
    EXPECT_EQ(status, 1);
}

TEST(RelayWorkerArguments, WithoutALoopbackAddressItExplainsAndExits) {
    std::string path = BuildDir() + "/bin/relay_worker";
    // Three refused command lines: no argument, an address that is not loopback, and a loopback
    // address without a port.
    for (std::string arg : {"", "--LiveProxy.addr=0.0.0.0:9014", "--LiveProxy.addr=127.0.0.3"}) {
        char* argv[] = {path.data(), arg.data(), nullptr};
        // Ends the list early, so the program gets no argument at all instead of an empty one.
        if (arg.empty()) argv[1] = nullptr;
        pid_t pid = -1;
        ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ), 0);
        EXPECT_EQ(WaitExit(pid, std::chrono::seconds(20)), 2) << arg;
    }
}

}  // namespace
