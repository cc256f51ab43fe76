// zavo-bench-tree: runs a command and measures its whole process tree, the
// helpers it starts included (a web engine's renderer and GPU processes),
// and optionally the CPU time other processes (the X server) spent meanwhile.
//   zavo-bench-tree -o FILE [--watch PID]... -- COMMAND [ARGS...]
// FILE gets one line: "wall_s tree_cpu_s tree_peak_rss_kb watched_cpu_s exit".
// The tree's CPU comes from the kernel's accounts of reaped children: this
// process is the tree's subreaper, so helpers orphaned by their parents are
// reaped (and counted) here. Its memory is the peak of the summed resident
// sets, sampled every 50 ms.
#include <dirent.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct ProcInfo {
    pid_t ppid = 0;
    long rssPages = 0;
};

// Every process's parent and resident pages, from /proc.
std::map<pid_t, ProcInfo> ReadProcesses() {
    std::map<pid_t, ProcInfo> all;
    DIR* dir = opendir("/proc");
    if (dir == nullptr)
        return all;
    while (dirent* e = readdir(dir)) {
        char* end = nullptr;
        const long pid = std::strtol(e->d_name, &end, 10);
        if (end == e->d_name || *end != '\0')
            continue;
        std::ifstream stat("/proc/" + std::string(e->d_name) + "/stat");
        std::string line;
        if (!std::getline(stat, line))
            continue;
        // The command name may hold blanks and parentheses: fields follow the last ')'.
        const size_t close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream rest(line.substr(close + 2));
        std::string state;
        ProcInfo info;
        rest >> state >> info.ppid;
        std::ifstream statm("/proc/" + std::string(e->d_name) + "/statm");
        long size = 0;
        statm >> size >> info.rssPages;
        all[static_cast<pid_t>(pid)] = info;
    }
    closedir(dir);
    return all;
}

std::set<pid_t> Descendants(const std::map<pid_t, ProcInfo>& all, pid_t root) {
    std::set<pid_t> tree{root};
    bool grew = true;
    while (grew) {
        grew = false;
        for (const auto& [pid, info] : all) {
            if (tree.count(info.ppid) != 0 && tree.insert(pid).second)
                grew = true;
        }
    }
    tree.erase(root);
    return tree;
}

// User plus system time of one process in seconds; negative when it is gone.
double ProcessCpu(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return -1;
    const size_t close = line.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream rest(line.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15; ++i) {
        rest >> field;
        if (i == 14)
            utime = std::strtoull(field.c_str(), nullptr, 10);
        if (i == 15)
            stime = std::strtoull(field.c_str(), nullptr, 10);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void ReapAll() {
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string outPath;
    std::vector<pid_t> watched;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-o" && i + 1 < argc) {
            outPath = argv[++i];
        } else if (arg == "--watch" && i + 1 < argc) {
            watched.push_back(static_cast<pid_t>(std::atoi(argv[++i])));
        } else if (arg == "--") {
            ++i;
            break;
        } else {
            break;
        }
    }
    if (outPath.empty() || i >= argc) {
        std::fprintf(stderr,
                     "usage: zavo-bench-tree -o FILE [--watch PID]... -- COMMAND [ARGS...]\n");
        return 2;
    }
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    std::vector<double> watchedStart;
    for (pid_t p : watched) watchedStart.push_back(ProcessCpu(p));

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[i], argv + i);
        _exit(127);
    }
    if (child < 0)
        return 2;
    const pid_t self = getpid();
    long peakPages = 0;
    int status = 0;
    bool exited = false;
    double wall = 0;
    std::chrono::steady_clock::time_point exitedAt;
    while (true) {
        const auto all = ReadProcesses();
        const std::set<pid_t> tree = Descendants(all, self);
        long pages = 0;
        for (pid_t p : tree) pages += all.at(p).rssPages;
        peakPages = std::max(peakPages, pages);
        if (!exited) {
            const pid_t r = waitpid(child, &status, WNOHANG);
            if (r == child) {
                exited = true;
                exitedAt = std::chrono::steady_clock::now();
                wall = std::chrono::duration<double>(exitedAt - start).count();
            }
        }
        ReapAll();
        if (exited) {
            if (tree.empty())
                break;
            // Helpers left behind get 2 s to go by themselves, then are ended.
            const double after =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - exitedAt).count();
            if (after > 2.0)
                for (pid_t p : tree) kill(p, after > 3.0 ? SIGKILL : SIGTERM);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ReapAll();
    rusage ru{};
    getrusage(RUSAGE_CHILDREN, &ru);
    const double cpu = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
                       static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
    double watchedCpu = 0;
    for (size_t k = 0; k < watched.size(); ++k) {
        const double now = ProcessCpu(watched[k]);
        if (now >= 0 && watchedStart[k] >= 0)
            watchedCpu += now - watchedStart[k];
    }
    FILE* out = std::fopen(outPath.c_str(), "w");
    if (out == nullptr)
        return 2;
    const long pageKb = sysconf(_SC_PAGESIZE) / 1024;
    std::fprintf(out, "%.3f %.3f %ld %.3f %d\n", wall, cpu, peakPages * pageKb, watchedCpu,
                 WIFEXITED(status) ? WEXITSTATUS(status) : 128);
    std::fclose(out);
    return 0;
}
