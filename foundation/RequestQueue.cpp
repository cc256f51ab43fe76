#include "RequestQueue.h"

#include <algorithm>
#include <chrono>

#include "BoundedCopy.h"
#include "DebugLog.h"
#include "Http.h"

namespace zavo {
namespace {

template <std::size_t N>
void Terminate(char (&field)[N]) {
    field[N - 1] = '\0';
}

}  // namespace

RequestQueue::RequestQueue(int workerCount, WindowNotifier* notifier)
    : workerCount_(workerCount < 1 ? 1 : workerCount), notifier_(notifier) {}

RequestQueue::~RequestQueue() {
    StopWorkers();
}

void RequestQueue::StartWorkers() {
    if (!workers_.empty())
        return;
    for (int i = 0; i < workerCount_; ++i) workers_.emplace_back([this] { WorkerLoop(); });
}

void RequestQueue::StopWorkers() {
    {
        std::lock_guard<std::mutex> lock(idleLock_);
        stop_.store(true);
    }
    idle_.notify_all();
    for (std::thread& t : workers_) t.join();
    workers_.clear();
    {
        std::lock_guard<std::mutex> lock(lock_);
        jobs_.clear();
    }
    stop_.store(false);
}

void RequestQueue::Push(const RequestJob& job) {
    auto copy = std::make_unique<RequestJob>(job);
    Terminate(copy->verb);
    Terminate(copy->url);
    Terminate(copy->headers);
    Terminate(copy->responseFile);
    Terminate(copy->body);
    Terminate(copy->tag);
    std::lock_guard<std::mutex> lock(lock_);
    jobs_.push_back(std::move(copy));
}

bool RequestQueue::Pop(RequestJob* job) {
    return Take(job, false);
}

bool RequestQueue::Take(RequestJob* job, bool byWorker) {
    std::unique_ptr<RequestJob> front;
    {
        std::lock_guard<std::mutex> lock(lock_);
        if (jobs_.empty())
            return false;
        front = std::move(jobs_.front());
        jobs_.pop_front();
        // Counted in the same step as the removal, so WaitIdle never sees a
        // job that is neither waiting nor being sent.
        if (byWorker)
            ++sending_;
    }
    const bool worth = Worth(*front);
    if (worth && job != nullptr)
        *job = *front;
    if (byWorker && !worth)
        FinishedOne();
    return worth;
}

bool RequestQueue::Worth(const RequestJob& front) const {
    // The window check runs outside the queue lock: the window layer takes
    // its own lock, and a window thread may push while holding that one.
    WindowNotifier* notifier = notifier_.load();
    if (notifier == nullptr) {
        // Without a notifier no window can be told: a start-up that forgot
        // SetNotifier would otherwise lose every job without a trace.
        DebugLog("request queue: no notifier set, job for %s dropped", LogUrl(front.url).c_str());
        return false;
    }
    return front.notifyWindow != 0 && notifier->IsWindow(front.notifyWindow) &&
           front.url[0] != '\0' && front.verb[0] != '\0';
}

void RequestQueue::FinishedOne() {
    {
        std::lock_guard<std::mutex> lock(lock_);
        --sending_;
    }
    wentIdle_.notify_all();
}

bool RequestQueue::WaitIdle(int timeoutMs) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    std::unique_lock<std::mutex> lock(lock_);
    // Waiting jobs are taken by the workers' 40 ms poll, which signals nothing: wake up at
    // least that often to look again.
    while (!(jobs_.empty() && sending_ == 0)) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return false;
        const auto step = std::min<std::chrono::steady_clock::duration>(
            deadline - now, std::chrono::milliseconds(kRequestPollMs));
        wentIdle_.wait_for(lock, step);
    }
    return true;
}

std::size_t RequestQueue::Pending() const {
    std::lock_guard<std::mutex> lock(lock_);
    return jobs_.size();
}

void RequestQueue::WorkerLoop() {
    auto job = std::make_unique<RequestJob>();
    while (!stop_.load()) {
        job->Reset();
        if (!Take(job.get(), true)) {
            std::unique_lock<std::mutex> lock(idleLock_);
            idle_.wait_for(lock, std::chrono::milliseconds(kRequestPollMs),
                           [this] { return stop_.load(); });
            continue;
        }
        char host[kHostBufferSize] = {};
        SplitHost(job->url, host);
        int result = TransferToFile(job->body[0] != '\0' ? job->body : nullptr, job->verb, &stop_,
                                    host, SplitPath(job->url), job->responseFile,
                                    job->headers[0] != '\0' ? job->headers : nullptr);
        if (result == 1)
            Notify(*job);
        FinishedOne();
    }
}

void RequestQueue::Notify(const RequestJob& job) {
    WindowNotifier* notifier = notifier_.load();
    if (notifier == nullptr)
        return;
    char* block = new char[kRequestTagBlockSize]();
    CopyText(block, kRequestTagBlockSize, job.tag);
    if (!notifier->PostMessage(job.notifyWindow, job.notifyMessage, reinterpret_cast<WParam>(block),
                               0)) {
        delete[] block;  // the window is gone: nobody will free it
    }
}

void FreeRequestTag(WParam block) {
    delete[] reinterpret_cast<char*>(block);
}

}  // namespace zavo

zavo::RequestQueue* GetRequestQueue() {
    // Never destroyed: the workers run until the process ends.
    static zavo::RequestQueue* queue = [] {
        unsigned processors = std::thread::hardware_concurrency();
        return new zavo::RequestQueue(2 * static_cast<int>(processors == 0 ? 1 : processors));
    }();
    return queue;
}

void StartRequestWorkers(zavo::RequestQueue* queue) {
    if (queue != nullptr)
        queue->StartWorkers();
}

void PushRequest(const zavo::RequestJob& job) {
    GetRequestQueue()->Push(job);
}

bool PopRequest(zavo::RequestJob* job) {
    return GetRequestQueue()->Pop(job);
}

void StopRequestWorkers(zavo::RequestQueue* queue) {
    if (queue != nullptr)
        queue->StopWorkers();
}
