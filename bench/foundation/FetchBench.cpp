// zavo-fetch against `curl -s -o` on the same loopback server in the same
// run: each fetches the same body several times, alternating; the report
// gives the best and median throughput of each, the ratio, and the peak
// memory of each program at a small and a large body.
#include <httplib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

// What one child process cost. ok starts as false and only becomes true after the exit status and
// the size of the output have been checked.
struct Run {
    double seconds = 0;
    long maxRssKb = 0;
    bool ok = false;
};

// Starts args as a child process, waits for it and collects its time and memory, then deletes out.
// expected is the size in bytes the output file must have for the run to count as good.
Run RunProgram(const std::vector<std::string>& args, const std::string& out, long long expected) {
    Run run;
    // Taken before the fork, so process start-up is part of the time for both programs; a larger
    // body makes that share smaller.
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        // execvp finds the end of the arguments by this null pointer. It searches PATH for a name
        // without a slash, which is how plain "curl" is found.
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // Reached only if the program could not be started. _exit leaves without running the exit
        // handlers or flushing the stdio buffers copied from the parent, and the code 127 makes ok
        // false.
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    // wait4 reports the usage of this one child. The figure from getrusage for all children would
    // be the largest so far, and a small run after a large one would show the large one's memory.
    wait4(pid, &status, 0, &usage);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.maxRssKb = usage.ru_maxrss;
    struct stat st;
    // The order matters: the exit code has meaning only after a normal exit, and st is filled only
    // once stat has succeeded.
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && stat(out.c_str(), &st) == 0 &&
             st.st_size == expected;
    // Without this, a file left by one program could pass as the output of the next, and rmdir at
    // the end would fail.
    unlink(out.c_str());
    return run;
}

// Sorts its own copy and takes the middle value, the upper one of two for an even count. The list
// must not be empty, which the check on rounds in main ensures.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    long long megabytes = argc > 1 ? std::atoll(argv[1]) : 100;
    int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    if (megabytes <= 0 || rounds <= 0)
        return 2;

    // The body is generated as it is sent, so the server holds one chunk.
    static std::string chunk(64 * 1024, 'z');
    httplib::Server server;
    // The number in the path is the size of the body to send, so /104857 answers with 104857 bytes
    // and one handler serves both sizes.
    server.Get(R"(/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        long long size = std::atoll(req.matches[1].str().c_str());
        res.set_content_provider(static_cast<size_t>(size), "application/octet-stream",
                                 [](size_t offset, size_t length, httplib::DataSink& sink) {
                                     (void)offset;
                                     // length is what remains of the body, and the library calls
                                     // again until all is sent. A body of 104857 bytes goes out as
                                     // 65536 and then 39321 bytes. chunk is static, so the lambda
                                     // can use it without a capture.
                                     sink.write(chunk.data(), std::min(length, chunk.size()));
                                     return true;
                                 });
    });
    // Bound before the thread starts, because url() needs the port number the system picked.
    int port = server.bind_to_any_port("127.0.0.1");
    // This call blocks until server.stop(), so it needs a thread of its own.
    std::thread serving([&] { server.listen_after_bind(); });

    char folder[] = "/tmp/zavo-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        return 1;
    std::string out = std::string(folder) + "/body";
    auto url = [&](long long bytes) {
        return "http://127.0.0.1:" + std::to_string(port) + "/" + std::to_string(bytes);
    };

    // The body is counted in units of 1024 * 1024 bytes, but the throughput below divides by 1e6.
    // An argument of 100 means 104857600 bytes, and fetching them in one second is reported as
    // 104.9 MB/s.
    long long large = megabytes * 1024 * 1024;
    long long small = large / 10;
    std::vector<double> zavo, curl;
    bool ok = true;
    long zavoRss[2] = {0, 0}, curlRss[2] = {0, 0};
    // Taking turns within a round spreads a change in the machine's load over both programs
    // instead of one.
    for (int i = 0; i < rounds; ++i) {
        Run z = RunProgram({ZAVO_FETCH_PATH, url(large), out}, out, large);
        Run c = RunProgram({"curl", "-s", "-o", out, url(large)}, out, large);
        // Once false it stays false, so a single bad fetch in any round shows in the warning and
        // the exit code.
        ok = ok && z.ok && c.ok;
        zavo.push_back(large / z.seconds / 1e6);
        curl.push_back(large / c.seconds / 1e6);
        zavoRss[1] = std::max(zavoRss[1], z.maxRssKb);
        curlRss[1] = std::max(curlRss[1], c.maxRssKb);
    }
    // One run each is enough here, since only the memory of the small body is reported, not its
    // speed.
    Run zs = RunProgram({ZAVO_FETCH_PATH, url(small), out}, out, small);
    Run cs = RunProgram({"curl", "-s", "-o", out, url(small)}, out, small);
    ok = ok && zs.ok && cs.ok;
    // Index 0 holds the small body and index 1 the highest figure of all rounds with the large
    // one.
    zavoRss[0] = zs.maxRssKb;
    curlRss[0] = cs.maxRssKb;

    std::printf("fetch of %lld MB over loopback, %d rounds each, alternating\n", megabytes, rounds);
    std::printf("  zavo-fetch  best %8.1f MB/s  median %8.1f MB/s\n",
                *std::max_element(zavo.begin(), zavo.end()), Median(zavo));
    std::printf("  curl -s -o  best %8.1f MB/s  median %8.1f MB/s\n",
                *std::max_element(curl.begin(), curl.end()), Median(curl));
    std::printf("  ratio zavo-fetch / curl (median): %.3f  (goal >= 0.95)\n",
                Median(zavo) / Median(curl));
    std::printf("peak memory (max RSS)      %lld MB body   %lld MB body\n", small / (1024 * 1024),
                megabytes);
    // A ratio near 1 means memory does not grow with the body; a program that kept the whole body
    // in memory would move towards 10. On Linux ru_maxrss is already in KB.
    std::printf("  zavo-fetch               %8ld KB   %8ld KB   ratio %.3f\n", zavoRss[0],
                zavoRss[1], static_cast<double>(zavoRss[1]) / static_cast<double>(zavoRss[0]));
    std::printf("  curl -s -o               %8ld KB   %8ld KB   ratio %.3f\n", curlRss[0],
                curlRss[1], static_cast<double>(curlRss[1]) / static_cast<double>(curlRss[0]));
    if (!ok)
        std::printf("WARNING: a fetch failed or wrote the wrong size\n");

    // stop() makes listen_after_bind return; join would wait for ever without it.
    server.stop();
    serving.join();
    rmdir(folder);
    return ok ? 0 : 1;
}
