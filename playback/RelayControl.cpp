#include "RelayControl.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "DebugLog.h"
#include "Folders.h"

namespace zavo {
namespace {

// Messages from the launch children to the launcher, each written whole.
struct LaunchMessage {
    int kind;   // kLaunchPid or kLaunchErrno
    int value;  // the grandchild's id, or the errno of a failed step
};
constexpr int kLaunchPid = 1;
constexpr int kLaunchErrno = 2;

void Send(int fd, int kind, int value) {
    LaunchMessage m{kind, value};
    ssize_t ignored = write(fd, &m, sizeof m);
    (void)ignored;
}

bool AllDigits(const char* s) {
    if (*s == '\0')
        return false;
    for (; *s; ++s)
        if (*s < '0' || *s > '9')
            return false;
    return true;
}

bool IsFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

std::string ModuleFolder() {
    char buf[4096] = {};
    const char* folder = GetModuleFolder(buf, sizeof buf);
    return folder != nullptr ? folder : "./";
}

}  // namespace

pid_t LaunchDetached(const LaunchRequest& request, std::string* error) {
    // Everything the children need is prepared before the fork: after it
    // only async-signal-safe calls are made.
    std::vector<std::string> args;
    args.push_back(request.program);
    args.insert(args.end(), request.args.begin(), request.args.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const bool keepOutput = request.keepOutput;

    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        *error = std::string("pipe: ") + std::strerror(errno);
        return -1;
    }
    const pid_t child = fork();
    if (child < 0) {
        *error = std::string("fork: ") + std::strerror(errno);
        close(fds[0]);
        close(fds[1]);
        return -1;
    }
    if (child == 0) {
        // The intermediate child: a session of its own, then the program in
        // a grandchild, which the system reaps once this child has ended.
        close(fds[0]);
        setsid();
        const pid_t grandchild = fork();
        if (grandchild != 0) {
            Send(fds[1], grandchild > 0 ? kLaunchPid : kLaunchErrno,
                 grandchild > 0 ? grandchild : errno);
            _exit(0);
        }
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, 0);
            if (!keepOutput) {
                dup2(null, 1);
                dup2(null, 2);
            }
            if (null > 2)
                close(null);
        }
        // No descriptor of ours (sockets, files) stays open in the relay;
        // the message pipe closes itself at exec.
        for (int fd = 3; fd < fds[1]; ++fd) close(fd);
        close_range(static_cast<unsigned>(fds[1]) + 1, ~0u, 0);
        execv(argv[0], argv.data());
        Send(fds[1], kLaunchErrno, errno);
        _exit(127);
    }
    close(fds[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    pid_t pid = -1;
    int failure = 0;
    for (;;) {
        LaunchMessage m{};
        ssize_t n = read(fds[0], &m, sizeof m);
        if (n < 0 && errno == EINTR)
            continue;
        if (n != static_cast<ssize_t>(sizeof m))
            break;  // end: both children are past exec or gone
        if (m.kind == kLaunchPid)
            pid = m.value;
        else
            failure = m.value;
    }
    close(fds[0]);
    if (failure != 0 || pid <= 0) {
        *error = request.program + ": " + std::strerror(failure != 0 ? failure : ECHILD);
        return -1;
    }
    return pid;
}

pid_t FindProcess(const std::string& procRoot, const std::string& name) {
    DIR* dir = opendir(procRoot.c_str());
    if (dir == nullptr)
        return -1;
    pid_t found = -1;
    while (dirent* entry = readdir(dir)) {
        if (!AllDigits(entry->d_name))
            continue;
        std::ifstream in(procRoot + "/" + entry->d_name + "/stat", std::ios::binary);
        std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // "pid (name) state ...": the name may hold blanks and parentheses,
        // so it ends at the last ")".
        const std::size_t open = stat.find('(');
        const std::size_t close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close < open ||
            close + 2 >= stat.size())
            continue;
        const char state = stat[close + 2];
        if (stat.compare(open + 1, close - open - 1, name) != 0 || state == 'Z' || state == 'X' ||
            state == 'x')
            continue;
        found = static_cast<pid_t>(std::atol(entry->d_name));
        break;
    }
    closedir(dir);
    return found;
}

bool EndpointAccepts(const RelayEndpoint& endpoint, int timeoutMs) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(endpoint.port));
    if (endpoint.port <= 0 || endpoint.port > 65535 ||
        inet_pton(AF_INET, endpoint.address.c_str(), &to.sin_addr) != 1)
        return false;
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0;
    if (!ok && errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        if (poll(&p, 1, timeoutMs) == 1) {
            int err = 0;
            socklen_t len = sizeof err;
            ok = getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
        }
    }
    close(fd);
    return ok;
}

std::string RelayStreamUrl(const RelayEndpoint& endpoint, const std::string& name) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string url = "http://" + endpoint.address + ":" + std::to_string(endpoint.port) + "/";
    for (unsigned char c : name) {
        if (c <= 0x20 || c >= 0x7F || c == '?' || c == '#' || c == '%') {
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 15];
        } else {
            url += static_cast<char>(c);
        }
    }
    return url;
}

RelayControl::RelayControl(RelayEnvironment environment) : env_(std::move(environment)) {}

std::string RelayControl::StreamUrl(const std::string& name) const {
    return RelayStreamUrl(env_.endpoint, name);
}

std::string RelayControl::ProxyArgument() const {
    return "--LiveProxy.addr=" + env_.endpoint.address + ":" + std::to_string(env_.endpoint.port);
}

bool RelayControl::WaitFor(bool needProcess, pid_t* pid) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(env_.waitMs);
    for (;;) {
        const pid_t seen = needProcess ? FindProcess(env_.procRoot, kRelayProgramName) : *pid;
        if (seen > 0 && env_.accepts(env_.endpoint)) {
            *pid = seen;
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(env_.pollMs));
    }
}

RelayOutcome RelayControl::EnsureRelay() {
    std::lock_guard<std::mutex> lock(mutex_);
    RelayOutcome out;
    pid_t running = FindProcess(env_.procRoot, kRelayProgramName);
    if (running > 0) {
        out.pid = running;
        if (WaitFor(false, &out.pid)) {
            out.state = RelayState::Running;
            out.ok = true;
        } else {
            out.state = RelayState::NotAccepting;
            out.error = "relay_worker (pid " + std::to_string(running) + ") does not accept on " +
                        env_.endpoint.address + ":" + std::to_string(env_.endpoint.port);
        }
        return out;
    }
    const std::string folder = env_.programFolder.empty() ? ModuleFolder() : env_.programFolder;
    LaunchRequest request;
    request.program = folder + kRelayProgramName;
    request.args = {ProxyArgument()};
    request.keepOutput = IsFile(folder + kRelayDebugFile);
    if (access(request.program.c_str(), X_OK) != 0) {
        out.state = RelayState::ProgramMissing;
        out.error = request.program + " is missing or not executable";
        DebugLog("relay: %s", out.error.c_str());
        return out;
    }
    std::string error;
    const pid_t launched = env_.launch(request, &error);
    if (launched <= 0) {
        out.state = RelayState::LaunchFailed;
        out.error = error.empty() ? request.program + " did not start" : error;
        DebugLog("relay: %s", out.error.c_str());
        return out;
    }
    out.pid = launched;
    if (WaitFor(true, &out.pid)) {
        out.state = RelayState::Launched;
        out.ok = true;
        return out;
    }
    out.state = RelayState::NotSeen;
    out.error = request.program + " started (pid " + std::to_string(launched) +
                ") but was not running and accepting within " + std::to_string(env_.waitMs) + " ms";
    DebugLog("relay: %s", out.error.c_str());
    return out;
}

}  // namespace zavo

bool EnsureRelay() {
    static zavo::RelayControl relay;
    return relay.EnsureRelay().ok;
}
