#include "ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace zavo::demo {
namespace {

// How long a program may take to end after SIGTERM before it is killed.
constexpr int kStopGraceMs = 2000;

}  // namespace

ChildProcess::~ChildProcess() { Stop(); }

std::string ChildProcess::Ffmpeg() {
    const char* custom = std::getenv("ZAVO_FFMPEG");
    return custom && *custom ? custom : "ffmpeg";
}

bool ChildProcess::Start(const std::vector<std::string>& argv, bool captureOutput) {
    if (pid_ > 0 || argv.empty()) return false;
    int pipeFds[2] = {-1, -1};
    if (captureOutput && pipe2(pipeFds, O_CLOEXEC) != 0) return false;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (captureOutput) {
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The service's listening sockets must not live on in the program.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (captureOutput) close(pipeFds[1]);
    if (rc != 0) {
        if (captureOutput) close(pipeFds[0]);
        return false;
    }
    pid_ = pid;
    out_ = captureOutput ? pipeFds[0] : -1;
    return true;
}

long ChildProcess::Read(char* buffer, size_t size, int timeoutMs) {
    if (out_ < 0) return -2;
    pollfd p{out_, POLLIN, 0};
    int ready = poll(&p, 1, timeoutMs);
    if (ready == 0) return -1;
    if (ready < 0) return errno == EINTR ? -1 : -2;
    ssize_t n = read(out_, buffer, size);
    if (n < 0) return errno == EINTR || errno == EAGAIN ? -1 : -2;
    return static_cast<long>(n);
}

void ChildProcess::Stop() {
    if (out_ >= 0) {
        close(out_);
        out_ = -1;
    }
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStopGraceMs);
    while (true) {
        int status = 0;
        pid_t r = waitpid(pid_, &status, WNOHANG);
        if (r == pid_ || (r < 0 && errno != EINTR)) break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = -1;
}

int ChildProcess::Wait() {
    if (pid_ <= 0) return -1;
    int status = 0;
    pid_t r;
    do {
        r = waitpid(pid_, &status, 0);
    } while (r < 0 && errno == EINTR);
    pid_ = -1;
    if (out_ >= 0) {
        close(out_);
        out_ = -1;
    }
    if (r < 0 || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

bool ChildProcess::Run(const std::vector<std::string>& argv) {
    ChildProcess p;
    if (!p.Start(argv, false)) return false;
    return p.Wait() == 0;
}

}  // namespace zavo::demo
