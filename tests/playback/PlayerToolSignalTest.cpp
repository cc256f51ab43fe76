// zavo-player ends on SIGTERM and SIGINT while it plays with sound, as a
// desktop program must (a session's end, a script's kill, Ctrl+C).
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "MediaSamples.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Child {
    pid_t pid = -1;
    int out = -1;  // the player's stdout (its --report line)
};

Child StartPlayer(const std::string& film) {
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::close(fds[0]);
        ::close(fds[1]);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::execl(ZAVO_PLAYER_PROGRAM, ZAVO_PLAYER_PROGRAM, "--report", film.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    return {pid, fds[0]};
}

// Reads the player's stdout until its first-picture report or the deadline.
bool WaitForReport(int fd, std::chrono::seconds bound) {
    std::string text;
    const auto deadline = Clock::now() + bound;
    while (Clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 200) <= 0)
            continue;
        char buf[256];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0)
            return false;
        text.append(buf, static_cast<size_t>(n));
        if (text.find("first_picture_ms") != std::string::npos)
            return true;
    }
    return false;
}

// The child's wait status, or -1 when it is still running at the deadline.
int WaitForExit(pid_t pid, std::chrono::seconds bound) {
    const auto deadline = Clock::now() + bound;
    while (Clock::now() < deadline) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
}

class PlayerToolSignal : public ::testing::TestWithParam<int> {};

TEST_P(PlayerToolSignal, EndsCleanlyWhilePlayingWithSound) {
    const std::string film = zavo::test::SamplePath(zavo::test::Sample::kLiveTs);  // 12 s
    ASSERT_FALSE(film.empty());
    Child child = StartPlayer(film);
    ASSERT_GT(child.pid, 0);
    const bool playing = WaitForReport(child.out, std::chrono::seconds(60));
    // Sound opens on the first decoded samples, just after the first picture.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ::kill(child.pid, GetParam());
    const int status = WaitForExit(child.pid, std::chrono::seconds(20));
    if (status == -1) {
        ::kill(child.pid, SIGKILL);
        ::waitpid(child.pid, nullptr, 0);
    }
    ::close(child.out);
    EXPECT_TRUE(playing);
    ASSERT_NE(status, -1) << "still running after the signal";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, PlayerToolSignal, ::testing::Values(SIGTERM, SIGINT),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGTERM ? "Term" : "Int");
                         });

}  // namespace
