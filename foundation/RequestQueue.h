// The process-wide background request queue: windows hand it HTTP jobs, a
// pool of workers sends them one at a time each, writes each response body to
// the job's file and posts UM_REQUEST_DONE to the job's window. A failed
// transfer posts nothing.
//
// Use (start-up, main thread):
//   zavo::RequestQueue* q = GetRequestQueue();
//   q->SetNotifier(&windowLayerNotifier);   // how the workers reach windows
//   StartRequestWorkers(q);
// Use (a window):
//   zavo::RequestJob job;                   // zero-filled
//   zavo::CopyText(job.verb, "GET"); zavo::CopyText(job.url, url);
//   zavo::CopyText(job.responseFile, file); zavo::CopyText(job.tag, "07");
//   job.notifyWindow = hwnd; job.notifyMessage = UM_REQUEST_DONE;
//   PushRequest(job);
// On UM_REQUEST_DONE, wParam is a 10,240-byte zero-filled block holding the
// tag; the receiver owns it and frees it with zavo::FreeRequestTag(wParam).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "WindowNotifier.h"

// The completion notice of the request queue, posted to the job's window.
constexpr unsigned UM_REQUEST_DONE = 907;

namespace zavo {

constexpr std::size_t kRequestTagBlockSize = 10240;
// Idle workers look at the queue this often; there is no wake-up signal.
constexpr int kRequestPollMs = 40;
// A worker that has had nothing to send for this long ends, unless it is the
// last one: the pool shrinks back after a burst, as a thread pool's idle
// threads expire.
constexpr int kRequestWorkerIdleMs = 30000;

// A job: fixed-width, zero-terminated texts. Reset (or value-initialise) it,
// then fill it with zavo::CopyText. Unused texts stay empty.
struct RequestJob {
    char verb[1024];           // "GET" or "POST"
    char url[10240];           // "http://" + host + path (query included)
    char headers[10240];       // extra header lines, each ending in CR LF; "" for none
    char responseFile[10240];  // receives the body
    char body[10240];          // POST body; "" for none
    WindowHandle notifyWindow;
    std::uint32_t notifyMessage;  // UM_REQUEST_DONE in this system
    char tag[10240];              // handed back with the notice

    RequestJob() { Reset(); }
    void Reset() { std::memset(static_cast<void*>(this), 0, sizeof *this); }
};

class RequestQueue {
public:
    // At most workerCount workers (at least 1); notifier may be set later;
    // idle workers but one end after idleMs.
    explicit RequestQueue(int workerCount, WindowNotifier* notifier = nullptr,
                          int idleMs = kRequestWorkerIdleMs);
    // Stops the workers if they run.
    ~RequestQueue();
    RequestQueue(const RequestQueue&) = delete;
    RequestQueue& operator=(const RequestQueue&) = delete;

    void SetNotifier(WindowNotifier* notifier) { notifier_.store(notifier); }
    // The most workers that send at once.
    int WorkerCount() const { return workerCount_; }
    // Workers running now (0 before StartWorkers and after StopWorkers).
    int RunningWorkers() const;

    // Lets workers run (nothing when they already do). The pool grows to
    // need: a job pushed while every running worker is sending starts one
    // more, up to WorkerCount(), so jobs are sent as many at once as before
    // without idle threads that were never needed; a worker idle for the
    // queue's idle time ends while another runs. Starts one worker, or one
    // per job already waiting. Main thread.
    void StartWorkers();
    // Sets the stop flag, waits for every worker to end (a transfer reading a
    // body is cut and its part deleted; a connect in progress ends at the
    // next poll of the flag, within about a second), discards waiting jobs and
    // clears the flag. Main thread.
    void StopWorkers();

    // Appends a copy of the job (each text is terminated within its width).
    // Any thread; holds the lock only for the append, and starts a worker
    // when none is free.
    void Push(const RequestJob& job);
    // Takes the front job into *job. True only when a job was taken and is
    // worth sending: its window is set and still exists, its url and verb are
    // not empty. A job taken but not worth sending is dropped.
    bool Pop(RequestJob* job);

    std::size_t Pending() const;
    // Waits until no job waits and no worker is sending one, at most timeoutMs.
    // True when the queue went idle in time. Jobs pushed while it waits are
    // waited for too. Any thread but a worker's.
    bool WaitIdle(int timeoutMs);
    // The flag the transfers of this queue poll.
    const std::atomic<bool>& StopFlag() const { return stop_; }

private:
    void WorkerLoop();
    void Notify(const RequestJob& job);
    // Starts workers while jobs wait for more of them than are free, up to
    // the limit; nothing unless started. Takes spawnLock_.
    void GrowToNeed();
    // Joins the workers that ended for idleness. Called with spawnLock_ held.
    void JoinEnded();

    const int workerCount_;
    const int idleMs_;
    std::atomic<WindowNotifier*> notifier_;
    std::atomic<bool> stop_{false};  // written by the main thread, read by workers and transfers

    // The front job, or null when none waits or it is not worth sending.
    std::unique_ptr<RequestJob> Take(bool byWorker);
    bool Worth(const RequestJob& front) const;
    void FinishedOne();

    mutable std::mutex lock_;  // guards jobs_, sending_ and running_
    std::deque<std::unique_ptr<RequestJob>> jobs_;
    int sending_ = 0;                 // jobs taken by workers and not yet finished
    int running_ = 0;                 // workers running; running_ - sending_ are free
    std::vector<std::thread::id> ended_;  // workers that ended for idleness, not yet joined
    std::condition_variable wentIdle_;  // with lock_: signalled when a worker finishes a job

    std::mutex idleLock_;  // with idle_: lets StopWorkers cut an idle worker's 40 ms sleep
    std::condition_variable idle_;
    // Taken before lock_ (never the other way): guards workers_ and started_,
    // so a Push on any thread and StopWorkers never start and join at once.
    std::mutex spawnLock_;
    bool started_ = false;
    std::vector<std::thread> workers_;
};

// Frees the tag block of a UM_REQUEST_DONE notice.
void FreeRequestTag(WParam block);

}  // namespace zavo

// The queue of the process, created on the first call with at most twice
// the processor count of workers.
zavo::RequestQueue* GetRequestQueue();
void StartRequestWorkers(zavo::RequestQueue* queue);
// Push and Pop on the queue of the process.
void PushRequest(const zavo::RequestJob& job);
bool PopRequest(zavo::RequestJob* job);
void StopRequestWorkers(zavo::RequestQueue* queue);
