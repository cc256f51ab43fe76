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

RequestQueue::RequestQueue(int workerCount, WindowNotifier* notifier, int idleMs)
    : workerCount_(workerCount < 1 ? 1 : workerCount),
      idleMs_(idleMs < kRequestPollMs ? kRequestPollMs : idleMs),
      notifier_(notifier) {}

RequestQueue::~RequestQueue() {
    StopWorkers();
}

void RequestQueue::StartWorkers() {
    {
        std::lock_guard<std::mutex> spawn(spawnLock_);
        if (started_)
            return;
        started_ = true;
        workers_.emplace_back([this] { WorkerLoop(); });
        std::lock_guard<std::mutex> lock(lock_);
        ++running_;
    }
    GrowToNeed();
}

int RequestQueue::RunningWorkers() const {
    std::lock_guard<std::mutex> lock(lock_);
    return running_;
}

void RequestQueue::JoinEnded() {
    std::vector<std::thread::id> ended;
    {
        std::lock_guard<std::mutex> lock(lock_);
        ended.swap(ended_);
    }
    for (const std::thread::id& id : ended) {
        auto it = std::find_if(workers_.begin(), workers_.end(),
                               [&](const std::thread& t) { return t.get_id() == id; });
        if (it == workers_.end())
            continue;
        it->join();  // it has left its loop: at most a moment
        workers_.erase(it);
    }
}

void RequestQueue::GrowToNeed() {
    std::lock_guard<std::mutex> spawn(spawnLock_);
    if (!started_)
        return;
    JoinEnded();
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(lock_);
            const std::size_t free = static_cast<std::size_t>(running_ - sending_);
            if (running_ >= workerCount_ || jobs_.size() <= free)
                return;
            ++running_;
        }
        workers_.emplace_back([this] { WorkerLoop(); });
    }
}

void RequestQueue::StopWorkers() {
    std::lock_guard<std::mutex> spawn(spawnLock_);
    {
        std::lock_guard<std::mutex> lock(idleLock_);
        stop_.store(true);
    }
    idle_.notify_all();
    for (std::thread& t : workers_) t.join();
    workers_.clear();
    started_ = false;
    {
        std::lock_guard<std::mutex> lock(lock_);
        running_ = 0;
        ended_.clear();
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
    {
        std::lock_guard<std::mutex> lock(lock_);
        jobs_.push_back(std::move(copy));
        if (running_ == 0 || running_ >= workerCount_ ||
            jobs_.size() <= static_cast<std::size_t>(running_ - sending_))
            return;  // not started, at the limit, or a free worker takes it at its next look
    }
    GrowToNeed();
}

bool RequestQueue::Pop(RequestJob* job) {
    std::unique_ptr<RequestJob> front = Take(false);
    if (front && job != nullptr)
        *job = *front;
    return front != nullptr;
}

std::unique_ptr<RequestJob> RequestQueue::Take(bool byWorker) {
    std::unique_ptr<RequestJob> front;
    {
        std::lock_guard<std::mutex> lock(lock_);
        if (jobs_.empty())
            return nullptr;
        front = std::move(jobs_.front());
        jobs_.pop_front();
        // Counted in the same step as the removal, so WaitIdle never sees a
        // job that is neither waiting nor being sent.
        if (byWorker)
            ++sending_;
    }
    if (Worth(*front))
        return front;
    if (byWorker)
        FinishedOne();
    return nullptr;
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
    // A worker holds a job only while it sends it: an idle one keeps no copy.
    auto lastJob = std::chrono::steady_clock::now();
    while (!stop_.load()) {
        std::unique_ptr<RequestJob> job = Take(true);
        if (!job) {
            const auto now = std::chrono::steady_clock::now();
            if (now - lastJob >= std::chrono::milliseconds(idleMs_)) {
                std::lock_guard<std::mutex> lock(lock_);
                if (running_ > 1) {
                    // Not the last: end, and let the next start or stop join this thread.
                    --running_;
                    ended_.push_back(std::this_thread::get_id());
                    return;
                }
                lastJob = now;
            }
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
        lastJob = std::chrono::steady_clock::now();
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
