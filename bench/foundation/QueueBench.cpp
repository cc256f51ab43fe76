// 1,000 small GETs through the request queue (twice the processor count of
// workers, polling every 40 ms when idle) beside the same GETs made one after
// another with FetchToFile on one thread, against the same loopback server.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "BoundedCopy.h"
#include "CountingNotifier.h"
#include "Http.h"
#include "RawHttpServer.h"
#include "RequestQueue.h"

int main(int argc, char** argv) {
    int count = argc > 1 ? std::atoi(argv[1]) : 1000;
    unsigned processors = std::thread::hardware_concurrency();
    int workers =
        argc > 2 ? std::atoi(argv[2]) : 2 * static_cast<int>(processors == 0 ? 1 : processors);
    if (count <= 0 || workers <= 0)
        return 2;
    // A thread per connection: the server keeps up with any number of
    // concurrent clients, so the figures are the client's. (cpp-httplib's
    // pool, holding a thread per kept-alive connection, collapsed here from
    // four concurrent clients on.)
    zavo::test::RawHttpServer server([](const zavo::test::RawRequest& r) {
        zavo::test::RawReply reply;
        reply.contentType = "text/xml";
        reply.body = "<root><path>" + r.target + "</path></root>";
        return reply;
    });
    if (!server.IsListening())
        return 1;
    std::string host = server.Host();

    char folder[] = "/tmp/zavo-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        return 1;
    auto file = [&](int i) { return std::string(folder) + "/r" + std::to_string(i); };

    auto t0 = std::chrono::steady_clock::now();
    int ok = 0;
    for (int i = 0; i < count; ++i) {
        std::string path = "/doc/" + std::to_string(i);
        ok += FetchToFile(host.c_str(), path.c_str(), file(i).c_str(), "");
    }
    double direct = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

    // The same GETs on as many plain threads as the queue has workers.
    auto t2 = std::chrono::steady_clock::now();
    std::atomic<int> nextJob{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w) {
        threads.emplace_back([&] {
            for (int i = nextJob++; i < count; i = nextJob++) {
                std::string path = "/doc/" + std::to_string(i);
                FetchToFile(host.c_str(), path.c_str(), file(i).c_str(), "");
            }
        });
    }
    for (std::thread& t : threads) t.join();
    double threaded = std::chrono::duration<double>(std::chrono::steady_clock::now() - t2).count();

    zavo::test::CountingNotifier notifier;
    zavo::RequestQueue queue(workers, &notifier);
    queue.StartWorkers();
    auto t1 = std::chrono::steady_clock::now();
    zavo::RequestJob job;
    for (int i = 0; i < count; ++i) {
        job.Reset();
        zavo::CopyText(job.verb, "GET");
        zavo::CopyText(job.url, ("http://" + host + "/doc/" + std::to_string(i)).c_str());
        zavo::CopyText(job.responseFile, file(i).c_str());
        zavo::CopyText(job.tag, std::to_string(i).c_str());
        job.notifyWindow = 1;
        job.notifyMessage = UM_REQUEST_DONE;
        queue.Push(job);
    }
    if (!notifier.WaitFor(count, std::chrono::minutes(5))) {
        std::fprintf(stderr, "the request queue did not answer every request\n");
        return 1;
    }
    double queued = std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count();
    queue.StopWorkers();

    std::printf("%d small GETs over loopback\n", count);
    std::printf("  FetchToFile, one after another : %7.3f s  %8.0f requests/s  (%d ok)\n", direct,
                count / direct, ok);
    std::printf("  FetchToFile on %2d plain threads: %7.3f s  %8.0f requests/s\n", workers,
                threaded, count / threaded);
    std::printf("  request queue, %2d workers      : %7.3f s  %8.0f requests/s\n",
                queue.WorkerCount(), queued, count / queued);
    std::printf("  ratio queue / sequential throughput: %.2f\n", direct / queued);

    for (int i = 0; i < count; ++i) unlink(file(i).c_str());
    rmdir(folder);
    return ok == count ? 0 : 1;
}
