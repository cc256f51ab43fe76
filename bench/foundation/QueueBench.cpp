// 1,000 small GETs through the request queue (twice the processor count of
// workers, polling every 40 ms when idle) beside the same GETs made one after
// another with FetchToFile on one thread, against the same loopback server.
#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "BoundedCopy.h"
#include "Http.h"
#include "RequestQueue.h"

namespace {

// Every handle is a live window; notices are counted.
class CountingNotifier : public zavo::WindowNotifier {
public:
    bool IsWindow(zavo::WindowHandle) const override { return true; }
    bool PostMessage(zavo::WindowHandle, unsigned, zavo::WParam w, zavo::LParam) override {
        zavo::FreeRequestTag(w);
        std::lock_guard<std::mutex> lock(lock_);
        ++count_;
        done_.notify_all();
        return true;
    }
    void WaitFor(int n) {
        std::unique_lock<std::mutex> lock(lock_);
        done_.wait(lock, [&] { return count_ >= n; });
    }

private:
    std::mutex lock_;
    std::condition_variable done_;
    int count_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    int count = argc > 1 ? std::atoi(argv[1]) : 1000;
    if (count <= 0) return 2;
    httplib::Server server;
    server.new_task_queue = [] { return new httplib::ThreadPool(32); };
    server.Get(R"(/doc/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content("<root><id>" + req.matches[1].str() + "</id></root>", "text/xml");
    });
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    std::string host = "127.0.0.1:" + std::to_string(port);

    char folder[] = "/tmp/zavo-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr) return 1;
    auto file = [&](int i) { return std::string(folder) + "/r" + std::to_string(i); };

    auto t0 = std::chrono::steady_clock::now();
    int ok = 0;
    for (int i = 0; i < count; ++i) {
        std::string path = "/doc/" + std::to_string(i);
        ok += FetchToFile(host.c_str(), path.c_str(), file(i).c_str(), "");
    }
    double direct = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

    CountingNotifier notifier;
    unsigned processors = std::thread::hardware_concurrency();
    zavo::RequestQueue queue(2 * static_cast<int>(processors == 0 ? 1 : processors), &notifier);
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
    notifier.WaitFor(count);
    double queued = std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count();
    queue.StopWorkers();

    std::printf("%d small GETs over loopback\n", count);
    std::printf("  FetchToFile, one after another : %7.3f s  %8.0f requests/s  (%d ok)\n", direct, count / direct, ok);
    std::printf("  request queue, %2d workers      : %7.3f s  %8.0f requests/s\n", queue.WorkerCount(), queued, count / queued);
    std::printf("  ratio queue / sequential throughput: %.2f\n", direct / queued);

    for (int i = 0; i < count; ++i) unlink(file(i).c_str());
    rmdir(folder);
    server.stop();
    serving.join();
    return ok == count ? 0 : 1;
}
