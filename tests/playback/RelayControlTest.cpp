// Finding and starting the relay: a fake /proc and launcher for the rules,
// a real detached launch of a harmless program, and the stream address.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "RelayControl.h"
#include "ScratchFolder.h"

namespace zavo {
namespace {

// A /proc layout of fake processes: <root>/<pid>/stat.
class FakeProc {
public:
    void Add(int pid, const std::string& name, char state = 'S') {
        const std::string dir = folder_.File(std::to_string(pid));
        mkdir(dir.c_str(), 0755);
        test::WriteFile(dir + "/stat", std::to_string(pid) + " (" + name + ") " + state +
                                           " 1 1 1 0 -1 4194560 100 0 0 0\n");
    }
    const std::string& Root() const { return folder_.Path(); }

private:
    test::ScratchFolder folder_;
};

// A program folder holding an executable file named relay_worker.
class ProgramFolder {
public:
    explicit ProgramFolder(bool withRelay = true) {
        if (withRelay) {
            test::WriteFile(Relay(), "#!/bin/sh\nexit 0\n");
            chmod(Relay().c_str(), 0755);
        }
    }
    std::string Path() const { return folder_.Path() + "/"; }
    std::string Relay() const { return folder_.File("relay_worker"); }
    std::string File(const std::string& name) const { return folder_.File(name); }

private:
    test::ScratchFolder folder_;
};

struct Recorder {
    std::vector<LaunchRequest> launches;
};

RelayEnvironment FakeEnvironment(FakeProc& proc, const ProgramFolder& programs, Recorder& rec,
                                 std::function<void(FakeProc&)> onLaunch, bool accepts = true) {
    RelayEnvironment env;
    env.procRoot = proc.Root();
    env.programFolder = programs.Path();
    env.waitMs = 300;
    env.pollMs = 10;
    env.launch = [&proc, &rec, onLaunch](const LaunchRequest& r, std::string*) {
        rec.launches.push_back(r);
        if (onLaunch)
            onLaunch(proc);
        return pid_t{4242};
    };
    env.accepts = [accepts](const RelayEndpoint&) { return accepts; };
    return env;
}

TEST(FindProcess, OnlyALivingProcessOfExactlyThatName) {
    struct Case {
        const char* name;
        char state;
        bool found;
    } cases[] = {
        {"relay_worker", 'S', true},      {"relay_worker", 'R', true},
        {"relay_worker", 'D', true},      {"relay_worker", 'Z', false},
        {"relay_worker", 'X', false},     {"Relay_worker", 'S', false},
        {"relay_worker.exe", 'S', false}, {"relay_worke", 'S', false},
        {"relay_worker2", 'S', false},    {"x relay_worker", 'S', false},
    };
    for (const Case& c : cases) {
        FakeProc proc;
        proc.Add(17, c.name, c.state);
        EXPECT_EQ(FindProcess(proc.Root(), "relay_worker") == 17, c.found)
            << c.name << " " << c.state;
    }
    // A name with blanks and parentheses ends at the last ")".
    FakeProc proc;
    proc.Add(5, "a) (b", 'S');
    EXPECT_EQ(FindProcess(proc.Root(), "a) (b"), 5);
    EXPECT_EQ(FindProcess(proc.Root() + "/none", "relay_worker"), -1);
}

TEST(FindProcess, SeesThisProcessInTheRealProc) {
    char self[64] = {};
    std::ifstream("/proc/self/comm").getline(self, sizeof self);
    EXPECT_GT(FindProcess("/proc", self), 0);
}

TEST(EnsureRelay, ARunningRelayLaunchesNothing) {
    FakeProc proc;
    proc.Add(1, "init");
    proc.Add(300, "relay_worker");
    ProgramFolder programs;
    Recorder rec;
    RelayControl relay(FakeEnvironment(proc, programs, rec, nullptr));
    for (int i = 0; i < 2; ++i) {
        const RelayOutcome out = relay.EnsureRelay();
        EXPECT_TRUE(out.ok);
        EXPECT_EQ(out.state, RelayState::Running);
        EXPECT_EQ(out.pid, 300);
    }
    EXPECT_TRUE(rec.launches.empty());
}

TEST(EnsureRelay, AZombieRelayIsStartedAgainOnceWithTheProxyArgument) {
    FakeProc proc;
    proc.Add(300, "relay_worker", 'Z');
    ProgramFolder programs;
    Recorder rec;
    RelayControl relay(
        FakeEnvironment(proc, programs, rec, [](FakeProc& p) { p.Add(301, "relay_worker"); }));
    const RelayOutcome out = relay.EnsureRelay();
    EXPECT_TRUE(out.ok);
    EXPECT_EQ(out.state, RelayState::Launched);
    EXPECT_EQ(out.pid, 301);
    ASSERT_EQ(rec.launches.size(), 1u);
    EXPECT_EQ(rec.launches[0].program, programs.Relay());
    EXPECT_EQ(rec.launches[0].args, std::vector<std::string>{"--LiveProxy.addr=127.0.0.3:9014"});
    EXPECT_FALSE(rec.launches[0].keepOutput);
    // Now it runs: the next request launches nothing.
    EXPECT_EQ(relay.EnsureRelay().state, RelayState::Running);
    EXPECT_EQ(rec.launches.size(), 1u);
}

TEST(EnsureRelay, OutputIsKeptOnlyWithTheDebugFile) {
    FakeProc proc;
    ProgramFolder programs;
    test::WriteFile(programs.File("p2p.debug"), "");
    Recorder rec;
    RelayControl relay(
        FakeEnvironment(proc, programs, rec, [](FakeProc& p) { p.Add(9, "relay_worker"); }));
    EXPECT_TRUE(relay.EnsureRelay().ok);
    ASSERT_EQ(rec.launches.size(), 1u);
    EXPECT_TRUE(rec.launches[0].keepOutput);
}

TEST(EnsureRelay, FailuresAreReportedAfterOneLaunchAndABoundedWait) {
    struct Case {
        const char* what;
        bool programPresent;
        bool launchWorks;
        bool appears;
        bool accepts;
        RelayState state;
        std::size_t launches;
    } cases[] = {
        {"program missing", false, true, true, true, RelayState::ProgramMissing, 0},
        {"launch fails", true, false, false, true, RelayState::LaunchFailed, 1},
        {"never seen", true, true, false, true, RelayState::NotSeen, 1},
        {"seen but port closed", true, true, true, false, RelayState::NotSeen, 1},
    };
    for (const Case& c : cases) {
        FakeProc proc;
        ProgramFolder programs(c.programPresent);
        Recorder rec;
        RelayEnvironment env = FakeEnvironment(
            proc, programs, rec,
            [&c](FakeProc& p) {
                if (c.appears)
                    p.Add(77, "relay_worker");
            },
            c.accepts);
        if (!c.launchWorks) {
            env.launch = [&rec](const LaunchRequest& r, std::string* error) {
                rec.launches.push_back(r);
                *error = "exec failed";
                return pid_t{-1};
            };
        }
        RelayControl relay(env);
        const auto started = std::chrono::steady_clock::now();
        const RelayOutcome out = relay.EnsureRelay();
        const auto took = std::chrono::steady_clock::now() - started;
        EXPECT_FALSE(out.ok) << c.what;
        EXPECT_EQ(out.state, c.state) << c.what;
        EXPECT_FALSE(out.error.empty()) << c.what;
        EXPECT_EQ(rec.launches.size(), c.launches) << c.what;
        EXPECT_LT(took, std::chrono::seconds(3)) << c.what;
    }
}

TEST(EnsureRelay, ARunningRelayThatNeverAcceptsFailsWithoutALaunch) {
    FakeProc proc;
    proc.Add(300, "relay_worker");
    ProgramFolder programs;
    Recorder rec;
    RelayControl relay(FakeEnvironment(proc, programs, rec, nullptr, false));
    const RelayOutcome out = relay.EnsureRelay();
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.state, RelayState::NotAccepting);
    EXPECT_TRUE(rec.launches.empty());
}

TEST(RelayStreamUrl, NamesArePercentEncodedWhereTheyWouldChangeTheAddress) {
    struct Case {
        const char* name;
        const char* url;
    } cases[] = {
        {"zvlive-2003", "http://127.0.0.3:9014/zvlive-2003"},
        {"a b", "http://127.0.0.3:9014/a%20b"},
        {"a?b#c%d", "http://127.0.0.3:9014/a%3Fb%23c%25d"},
        {"dir/x.ts", "http://127.0.0.3:9014/dir/x.ts"},
        {"\xd6\xd0", "http://127.0.0.3:9014/%D6%D0"},
        {"tab\there\r\n", "http://127.0.0.3:9014/tab%09here%0D%0A"},
        {"\x7f~!", "http://127.0.0.3:9014/%7F~!"},
        {"", "http://127.0.0.3:9014/"},
    };
    RelayEndpoint fixed;
    for (const Case& c : cases) EXPECT_EQ(RelayStreamUrl(fixed, c.name), c.url) << c.name;
    EXPECT_EQ(RelayStreamUrl({"127.0.0.1", 4567}, "x"), "http://127.0.0.1:4567/x");
    RelayControl relay;
    EXPECT_EQ(relay.StreamUrl("x y"), "http://127.0.0.3:9014/x%20y");
    EXPECT_EQ(relay.ProxyArgument(), "--LiveProxy.addr=127.0.0.3:9014");
}

// The process's state letter in /proc, or 0 when it is gone.
char StateOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t close = stat.rfind(')');
    return close == std::string::npos || close + 2 >= stat.size() ? 0 : stat[close + 2];
}

pid_t ParentOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t close = stat.rfind(')');
    return close == std::string::npos ? -1
                                      : static_cast<pid_t>(std::atol(stat.c_str() + close + 4));
}

TEST(LaunchDetached, StartsWithoutAShellInItsOwnSessionAndIsNotOurChild) {
    test::ScratchFolder dir;
    const std::string mark = dir.File("a b;touch injected");
    LaunchRequest request;
    request.program = "/bin/sleep";
    request.args = {"30"};
    std::string error;
    const pid_t pid = LaunchDetached(request, &error);
    ASSERT_GT(pid, 0) << error;
    EXPECT_NE(StateOf(pid), 0);
    EXPECT_NE(ParentOf(pid), getpid());
    EXPECT_NE(getsid(pid), getsid(0));  // a session of its own, not ours
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    // Reaped by the system, not left as our zombie.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (StateOf(pid) != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(StateOf(pid), 0);

    // Arguments reach the program as they are: no shell reads them.
    request.program = "/usr/bin/touch";
    request.args = {mark};
    const pid_t toucher = LaunchDetached(request, &error);
    ASSERT_GT(toucher, 0) << error;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!test::FileExists(mark) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(test::FileExists(mark));
    EXPECT_FALSE(test::FileExists(dir.File("a")));
}

TEST(LaunchDetached, AProgramThatCannotStartIsAFailure) {
    test::ScratchFolder dir;
    test::WriteFile(dir.File("not-executable"), "data");
    for (const std::string& program :
         {dir.File("missing"), dir.File("not-executable"), dir.Path()}) {
        LaunchRequest request;
        request.program = program;
        std::string error;
        EXPECT_EQ(LaunchDetached(request, &error), -1) << program;
        EXPECT_FALSE(error.empty()) << program;
    }
}

}  // namespace
}  // namespace zavo
