// EnsureRelay with the real relay_worker: launched detached from the build's
// program folder, seen in /proc, accepting on its port, found again by a
// second request, and stopped by its process id.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "DemoService.h"
#include "RelayControl.h"
#include "ScratchFolder.h"
#include "UdpResponder.h"

namespace zavo {
namespace {

std::string BuildDir() {
    const char* b = std::getenv("ZAVO_BUILD_DIR");
    return b && *b ? b : ".";
}

bool Gone(pid_t pid) {
    return kill(pid, 0) != 0 && errno == ESRCH;
}

// Stops the relay by its id and waits until it has ended.
bool StopRelay(pid_t pid) {
    if (pid <= 0 || kill(pid, SIGTERM) != 0)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!Gone(pid) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return Gone(pid);
}

std::string Listing(const RelayEndpoint& e) {
    httplib::Client client(e.address, e.port);
    client.set_connection_timeout(5);
    client.set_read_timeout(10);
    auto res = client.Get("/");
    return res && res->status == 200 ? res->body : std::string();
}

class RealRelay : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The relay reads its clips from <data>/media: the demo media of the
        // build tree, made once and shared with the other demo tests.
        data_ = new test::ScratchFolder;
        const std::string media = BuildDir() + "/demo-test-media";
        std::string error;
        ASSERT_TRUE(demo::DemoService::PrepareMedia(media, &error)) << error;
        ASSERT_EQ(symlink(media.c_str(), data_->File("media").c_str()), 0);
        setenv("ZAVO_RELAY_DATA", data_->Path().c_str(), 1);
    }
    static void TearDownTestSuite() {
        delete data_;
        data_ = nullptr;
    }
    static test::ScratchFolder* data_;
};

test::ScratchFolder* RealRelay::data_ = nullptr;

TEST_F(RealRelay, LaunchedOnAFreePortThenFoundRunning) {
    // Only the relay started here counts as running: the /proc it looks at
    // holds just the processes this test launched. The port is free on an
    // address of its own; should another program take it before the relay
    // binds it (the relay then exits), a second free port is tried.
    for (int attempt = 0; attempt < 2; ++attempt) {
        test::ScratchFolder proc;
        int launches = 0;
        RelayEnvironment env;
        env.procRoot = proc.Path();
        env.programFolder = BuildDir() + "/bin/";
        env.endpoint = {"127.0.0.3", test::FreeLoopbackPort("127.0.0.3")};
        ASSERT_GT(env.endpoint.port, 0);
        env.launch = [&](const LaunchRequest& r, std::string* error) {
            ++launches;
            const pid_t pid = LaunchDetached(r, error);
            if (pid > 0)
                symlink(("/proc/" + std::to_string(pid)).c_str(),
                        proc.File(std::to_string(pid)).c_str());
            return pid;
        };
        RelayControl relay(env);
        const RelayOutcome first = relay.EnsureRelay();
        if (attempt == 0 && first.state == RelayState::NotSeen) {
            StopRelay(first.pid);  // when it still runs after all
            continue;
        }
        ASSERT_TRUE(first.ok) << first.error;
        EXPECT_EQ(first.state, RelayState::Launched);
        ASSERT_GT(first.pid, 0);
        EXPECT_NE(Listing(env.endpoint).find("zvlive-"), std::string::npos);

        const RelayOutcome second = relay.EnsureRelay();
        EXPECT_EQ(second.state, RelayState::Running);
        EXPECT_EQ(second.pid, first.pid);
        EXPECT_EQ(launches, 1);

        EXPECT_TRUE(StopRelay(first.pid));
        EXPECT_EQ(FindProcess(proc.Path(), kRelayProgramName), -1);  // gone, not a zombie of ours
        return;
    }
}

TEST_F(RealRelay, TheFixedEndpointAndThisMachinesProcessList) {
    const pid_t before = FindProcess("/proc", kRelayProgramName);
    RelayEnvironment env;
    env.programFolder = BuildDir() + "/bin/";
    RelayControl relay(env);
    const RelayOutcome out = relay.EnsureRelay();
    if (before > 0 && out.state == RelayState::NotAccepting)
        GTEST_SKIP() << "a relay_worker of someone else runs without serving 127.0.0.3:9014";
    ASSERT_TRUE(out.ok) << out.error;
    EXPECT_NE(Listing(env.endpoint).find("zvlive-"), std::string::npos);
    if (before > 0) {
        EXPECT_EQ(out.state, RelayState::Running);  // someone else's relay is left alone
        return;
    }
    EXPECT_EQ(out.state, RelayState::Launched);
    EXPECT_EQ(relay.StreamUrl("zvlive-2003"), "http://127.0.0.3:9014/zvlive-2003");
    EXPECT_TRUE(StopRelay(out.pid));
}

TEST(RelayProgram, MissingFromTheProgramFolder) {
    test::ScratchFolder empty, proc;
    RelayEnvironment env;
    env.procRoot = proc.Path();
    env.programFolder = empty.Path() + "/";
    RelayControl relay(env);
    const RelayOutcome out = relay.EnsureRelay();
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.state, RelayState::ProgramMissing);
    EXPECT_NE(out.error.find(empty.Path()), std::string::npos) << out.error;
}

}  // namespace
}  // namespace zavo
