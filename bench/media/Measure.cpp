// zavo-bench-measure: runs a command and writes its wall time, CPU time and
// peak resident memory to FILE as one line: "wall_s cpu_s peak_rss_kb exit".
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc < 4 || std::string(argv[1]) != "-o") {
        std::fprintf(stderr, "usage: zavo-bench-measure -o FILE COMMAND [ARGS...]\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[3], argv + 3);
        _exit(127);
    }
    int status = 0;
    rusage ru{};
    if (pid < 0 || wait4(pid, &status, 0, &ru) < 0)
        return 2;
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
                       static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
    FILE* out = std::fopen(argv[2], "w");
    if (out == nullptr)
        return 2;
    std::fprintf(out, "%.3f %.3f %ld %d\n", wall, cpu, ru.ru_maxrss,
                 WIFEXITED(status) ? WEXITSTATUS(status) : 128);
    std::fclose(out);
    return 0;
}
