#include "RequestQueue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "BoundedCopy.h"
#include "Http.h"
#include "HttpTransfer.h"
#include "RawHttpServer.h"
#include "ScratchFolder.h"

namespace {

// The debug log is on in this program: a queue without a notifier must say so.
const bool g_debugLog = setenv("ZAVO_DEBUG", "1", 1) == 0;

using namespace std::chrono_literals;
using zavo::RequestJob;
using zavo::test::Behaviour;
using zavo::test::RawHttpServer;
using zavo::test::RawReply;
using zavo::test::RawRequest;

// Windows as the queue sees them: a set of live handles and a record of
// every notice posted, with a copy of its whole tag block.
class FakeNotifier : public zavo::WindowNotifier {
public:
    struct Notice {
        zavo::WindowHandle window;
        unsigned message;
        std::string block;  // all 10,240 bytes
    };
    void Open(zavo::WindowHandle w) {
        std::lock_guard<std::mutex> lock(lock_);
        live_.insert(w);
    }
    void Close(zavo::WindowHandle w) {
        std::lock_guard<std::mutex> lock(lock_);
        live_.erase(w);
    }
    bool IsWindow(zavo::WindowHandle w) const override {
        std::lock_guard<std::mutex> lock(lock_);
        return live_.count(w) != 0;
    }
    bool PostMessage(zavo::WindowHandle w, unsigned message, zavo::WParam wParam,
                     zavo::LParam) override {
        std::lock_guard<std::mutex> lock(lock_);
        if (live_.count(w) == 0)
            return false;
        notices_.push_back(
            {w, message, std::string(reinterpret_cast<char*>(wParam), zavo::kRequestTagBlockSize)});
        zavo::FreeRequestTag(wParam);  // the receiver owns the block
        changed_.notify_all();
        return true;
    }
    bool WaitForNotices(size_t n, std::chrono::milliseconds timeout) {
        std::unique_lock<std::mutex> lock(lock_);
        return changed_.wait_for(lock, timeout, [&] { return notices_.size() >= n; });
    }
    std::vector<Notice> Notices() {
        std::lock_guard<std::mutex> lock(lock_);
        return notices_;
    }

private:
    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::set<zavo::WindowHandle> live_;
    std::vector<Notice> notices_;
};

// Lets a test hold requests inside the server until it opens the gate.
class Gate {
public:
    void Wait() {
        std::unique_lock<std::mutex> lock(lock_);
        open_.wait(lock, [&] { return permits_ > 0; });
        --permits_;
    }
    void Release(int n) {
        std::lock_guard<std::mutex> lock(lock_);
        permits_ += n;
        open_.notify_all();
    }

private:
    std::mutex lock_;
    std::condition_variable open_;
    int permits_ = 0;
};

// Answers "ok" to each request once the gate lets it through.
auto OkThrough(Gate& gate) {
    return [&gate](const RawRequest&) {
        gate.Wait();
        RawReply reply;
        reply.body = "ok";
        return reply;
    };
}

class RequestQueueTest : public ::testing::Test {
protected:
    static constexpr zavo::WindowHandle kWindow = 101;
    void SetUp() override { notifier_.Open(kWindow); }
    void TearDown() override {
        zavo::SetHttpLimits(zavo::HttpLimits());
        zavo::SetDocumentTransferOptions({zavo::kDocumentMaxBytes, zavo::kDocumentDeadlineMs});
    }

    RequestJob Job(const std::string& url, const std::string& file, const std::string& tag,
                   const char* verb = "GET", zavo::WindowHandle window = kWindow) {
        RequestJob job;
        zavo::CopyText(job.verb, verb);
        zavo::CopyText(job.url, url.c_str());
        zavo::CopyText(job.responseFile, file.c_str());
        zavo::CopyText(job.tag, tag.c_str());
        job.notifyWindow = window;
        job.notifyMessage = UM_REQUEST_DONE;
        return job;
    }
    FakeNotifier notifier_;
    zavo::test::ScratchFolder dir_;
};

TEST_F(RequestQueueTest, SendsJobsWritesFilesAndPostsTheTagBlock) {
    RawHttpServer server([](const RawRequest& r) {
        RawReply reply;
        reply.body = r.method + " " + r.target + " " + r.body;
        return reply;
    });
    zavo::RequestQueue queue(2, &notifier_);
    queue.StartWorkers();
    RequestJob post = Job(server.Url("/events?x=1"), dir_.File("b"), "12345 with fields", "POST");
    zavo::CopyText(post.body, "a=1");
    zavo::CopyText(post.headers, "Content-Type: text/plain\r\n");
    queue.Push(Job(server.Url("/Client/live"), dir_.File("a"), "07"));
    queue.Push(post);
    std::string longTag(10239, 't');
    queue.Push(Job(server.Url("/c"), dir_.File("c"), longTag));
    ASSERT_TRUE(notifier_.WaitForNotices(3, 20s));

    std::set<std::string> tags;
    for (const auto& n : notifier_.Notices()) {
        EXPECT_EQ(n.window, kWindow);
        EXPECT_EQ(n.message, 907u);
        std::string tag = n.block.c_str();
        tags.insert(tag);
        EXPECT_EQ(n.block, tag + std::string(zavo::kRequestTagBlockSize - tag.size(), '\0'));
    }
    EXPECT_EQ(tags, (std::set<std::string>{"07", "12345 with fields", longTag}));
    EXPECT_EQ(zavo::test::ReadFile(dir_.File("a")), "GET /Client/live ");
    EXPECT_EQ(zavo::test::ReadFile(dir_.File("b")), "POST /events?x=1 a=1");
    auto requests = server.Requests();
    for (const auto& r : requests) {
        if (r.method == "POST") {
            EXPECT_EQ(r.Header("Content-Type"), "text/plain");
        }
    }
}

TEST_F(RequestQueueTest, TwoWorkersSendTwoJobsAtOnceAndTheThirdWhenOneIsFree) {
    Gate gate;
    RawHttpServer server(OkThrough(gate));
    zavo::RequestQueue queue(2, &notifier_);  // one processor: two workers
    queue.StartWorkers();
    for (int i = 0; i < 3; ++i)
        queue.Push(Job(server.Url("/j" + std::to_string(i)), dir_.File("f" + std::to_string(i)),
                       std::to_string(i)));
    ASSERT_TRUE(server.WaitForRequests(2, 20s));
    EXPECT_FALSE(server.WaitForRequests(3, 300ms));  // both workers are busy
    gate.Release(1);
    ASSERT_TRUE(server.WaitForRequests(3, 20s));
    gate.Release(2);
    ASSERT_TRUE(notifier_.WaitForNotices(3, 20s));
    auto requests = server.Requests();
    EXPECT_EQ(requests[2].target, "/j2");  // taken in the order pushed
}

// The pool grows to need: one worker while nothing waits, one more for each job
// pushed while every worker is sending, never more than the limit; all of them
// send at once, and a stop and a new start begin again from one.
TEST_F(RequestQueueTest, WorkersStartWhenJobsNeedThemUpToTheLimit) {
    Gate gate;
    RawHttpServer server(OkThrough(gate));
    zavo::RequestQueue queue(4, &notifier_);
    EXPECT_EQ(queue.RunningWorkers(), 0);
    queue.StartWorkers();
    EXPECT_EQ(queue.RunningWorkers(), 1);
    std::this_thread::sleep_for(100ms);  // a few idle polls start nothing
    EXPECT_EQ(queue.RunningWorkers(), 1);

    for (int i = 0; i < 3; ++i)
        queue.Push(Job(server.Url("/a" + std::to_string(i)), dir_.File("a" + std::to_string(i)), "a"));
    ASSERT_TRUE(server.WaitForRequests(3, 20s));  // three held in the server at once
    EXPECT_EQ(queue.RunningWorkers(), 3);
    for (int i = 0; i < 3; ++i)
        queue.Push(Job(server.Url("/b" + std::to_string(i)), dir_.File("b" + std::to_string(i)), "b"));
    ASSERT_TRUE(server.WaitForRequests(4, 20s));
    EXPECT_FALSE(server.WaitForRequests(5, 300ms));  // four is the limit
    EXPECT_EQ(queue.RunningWorkers(), 4);
    gate.Release(6);
    ASSERT_TRUE(notifier_.WaitForNotices(6, 20s));
    EXPECT_EQ(queue.RunningWorkers(), 4);  // started workers stay

    queue.StopWorkers();
    EXPECT_EQ(queue.RunningWorkers(), 0);
    queue.Push(Job(server.Url("/c"), dir_.File("c"), "c"));
    EXPECT_EQ(queue.RunningWorkers(), 0);  // stopped: nothing starts
    queue.StartWorkers();
    gate.Release(1);
    ASSERT_TRUE(notifier_.WaitForNotices(7, 20s));
    EXPECT_EQ(queue.RunningWorkers(), 1);
}

// After a burst the pool shrinks back: idle workers end, never the last one, and a
// later burst starts them again.
TEST_F(RequestQueueTest, IdleWorkersEndButTheLastOne) {
    Gate gate;
    RawHttpServer server(OkThrough(gate));
    zavo::RequestQueue queue(4, &notifier_, 200);
    queue.StartWorkers();
    for (int i = 0; i < 3; ++i)
        queue.Push(Job(server.Url("/a" + std::to_string(i)), dir_.File("a" + std::to_string(i)), "a"));
    ASSERT_TRUE(server.WaitForRequests(3, 20s));
    EXPECT_EQ(queue.RunningWorkers(), 3);
    gate.Release(3);
    ASSERT_TRUE(notifier_.WaitForNotices(3, 20s));
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (queue.RunningWorkers() > 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    EXPECT_EQ(queue.RunningWorkers(), 1);
    std::this_thread::sleep_for(500ms);  // well past the idle time: the last one stays
    EXPECT_EQ(queue.RunningWorkers(), 1);

    for (int i = 0; i < 2; ++i)
        queue.Push(Job(server.Url("/b" + std::to_string(i)), dir_.File("b" + std::to_string(i)), "b"));
    ASSERT_TRUE(server.WaitForRequests(5, 20s));  // both held at once again
    EXPECT_EQ(queue.RunningWorkers(), 2);
    gate.Release(2);
    ASSERT_TRUE(notifier_.WaitForNotices(5, 20s));
    queue.StopWorkers();
    EXPECT_EQ(queue.RunningWorkers(), 0);
}

TEST_F(RequestQueueTest, JobsNotWorthSendingAreDroppedWithoutARequest) {
    RawHttpServer server(zavo::test::Always(RawReply()));
    zavo::RequestQueue queue(1, &notifier_);
    notifier_.Open(202);
    queue.Push(Job(server.Url("/closed"), dir_.File("x"), "closed", "GET", 202));
    notifier_.Close(202);  // closed before the job is taken
    queue.Push(Job(server.Url("/nowindow"), dir_.File("x"), "nowindow", "GET", 0));
    queue.Push(Job("", dir_.File("x"), "nourl"));
    queue.Push(Job(server.Url("/noverb"), dir_.File("x"), "noverb", ""));
    queue.Push(Job(server.Url("/last"), dir_.File("last"), "last"));
    queue.StartWorkers();
    ASSERT_TRUE(notifier_.WaitForNotices(1, 20s));
    queue.StopWorkers();
    ASSERT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(server.Requests()[0].target, "/last");
    EXPECT_EQ(notifier_.Notices().size(), 1u);
    EXPECT_FALSE(zavo::test::FileExists(dir_.File("x")));
}

// WaitIdle covers both the jobs still waiting and the ones a worker is sending: it returns
// only after the last transfer has ended, and gives up at its bound while one is held.
TEST_F(RequestQueueTest, WaitIdleReturnsWhenTheLastJobIsSentAndGivesUpAtItsBound) {
    Gate gate;
    RawHttpServer server(OkThrough(gate));
    zavo::RequestQueue queue(1, &notifier_);
    EXPECT_TRUE(queue.WaitIdle(0));  // nothing pushed yet
    queue.Push(Job(server.Url("/a"), dir_.File("a"), "a"));
    EXPECT_FALSE(queue.WaitIdle(100));  // no worker runs: the job still waits
    queue.Push(Job(server.Url("/b"), dir_.File("b"), "b"));
    queue.StartWorkers();
    ASSERT_TRUE(server.WaitForRequests(1, 20s));
    EXPECT_FALSE(queue.WaitIdle(200));  // /a is held in the server, /b waits
    gate.Release(1);
    ASSERT_TRUE(server.WaitForRequests(2, 20s));
    EXPECT_EQ(queue.Pending(), 0u);
    EXPECT_FALSE(queue.WaitIdle(200));  // nothing waits, but /b is still being sent
    gate.Release(1);
    EXPECT_TRUE(queue.WaitIdle(20000));
    // Idle means finished: both notices are already posted.
    EXPECT_EQ(notifier_.Notices().size(), 2u);
    // A job dropped as not worth sending does not keep the queue busy.
    queue.Push(Job(server.Url("/gone"), dir_.File("g"), "gone", "GET", 0));
    EXPECT_TRUE(queue.WaitIdle(20000));
    EXPECT_EQ(server.RequestCount(), 2u);
}

TEST_F(RequestQueueTest, FailedTransferPostsNothing) {
    std::string closedHost;
    {
        RawHttpServer gone(zavo::test::Always(RawReply()));
        closedHost = gone.Url("/x");
    }
    RawHttpServer server(zavo::test::Always(RawReply()));
    zavo::RequestQueue queue(1, &notifier_);  // one worker: jobs run in order
    queue.Push(Job(closedHost, dir_.File("failed"), "failed"));
    queue.Push(Job(server.Url("/ok"), dir_.File("ok"), "ok"));
    queue.StartWorkers();
    ASSERT_TRUE(notifier_.WaitForNotices(1, 20s));
    queue.StopWorkers();
    auto notices = notifier_.Notices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_STREQ(notices[0].block.c_str(), "ok");
    EXPECT_FALSE(zavo::test::FileExists(dir_.File("failed")));
}

TEST_F(RequestQueueTest, StoppingWhileBodiesAreReadDeletesThePartsAndDiscardsWaitingJobs) {
    zavo::HttpLimits limits;
    limits.maxBodyBytes = 1LL << 40;  // only the stop flag ends these bodies
    zavo::SetHttpLimits(limits);
    zavo::SetDocumentTransferOptions({1LL << 40, 0});
    RawReply endless;
    endless.behaviour = Behaviour::EndlessBody;
    RawHttpServer server(zavo::test::Always(endless));
    zavo::RequestQueue queue(2, &notifier_);
    queue.StartWorkers();
    for (int i = 0; i < 3; ++i) {
        queue.Push(Job(server.Url("/big" + std::to_string(i)), dir_.File("big" + std::to_string(i)),
                       "big"));
    }
    ASSERT_TRUE(server.WaitForRequests(2, 20s));
    queue.StopWorkers();
    EXPECT_EQ(queue.Pending(), 0u);
    EXPECT_EQ(server.RequestCount(), 2u);
    EXPECT_TRUE(notifier_.Notices().empty());
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(zavo::test::FileExists(dir_.File("big" + std::to_string(i))));
    EXPECT_FALSE(queue.StopFlag().load());  // cleared again
}

TEST_F(RequestQueueTest, NoticeForAWindowClosedDuringTheTransferIsLost) {
    Gate gate;
    RawHttpServer server([&](const RawRequest&) {
        gate.Wait();
        return RawReply();
    });
    notifier_.Open(303);
    zavo::RequestQueue queue(1, &notifier_);
    queue.StartWorkers();
    queue.Push(Job(server.Url("/late"), dir_.File("late"), "late", "GET", 303));
    queue.Push(Job(server.Url("/next"), dir_.File("next"), "next"));
    ASSERT_TRUE(server.WaitForRequests(1, 20s));
    notifier_.Close(303);
    gate.Release(2);
    ASSERT_TRUE(notifier_.WaitForNotices(1, 20s));
    queue.StopWorkers();
    auto notices = notifier_.Notices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].window, kWindow);
    EXPECT_TRUE(zavo::test::FileExists(dir_.File("late")));  // the transfer itself completed
}

TEST_F(RequestQueueTest, RedirectThatCannotBeFollowedPostsNothingAndKeepsTheOlderFile) {
    std::string closedHost = zavo::test::ClosedHost();
    RawHttpServer server([&](const RawRequest& r) {
        RawReply reply;
        if (r.target == "/ok") {
            reply.body = "ok";
            return reply;
        }
        reply.status = 302;
        reply.reason = "Found";
        reply.extraHeaders.push_back(r.target == "/closed" ? "Location: http://" + closedHost + "/x"
                                     : r.target == "/https"
                                         ? "Location: https://" + server.Host() + "/x"
                                         : "Location: " + r.target + "x");
        return reply;
    });
    for (const char* name : {"closed", "https", "loop"})
        ASSERT_TRUE(zavo::test::WriteFile(dir_.File(name), "older"));
    zavo::RequestQueue queue(1, &notifier_);  // one worker: jobs run in order
    for (const char* name : {"closed", "https", "loop"})
        queue.Push(Job(server.Url(std::string("/") + name), dir_.File(name), name));
    queue.Push(Job(server.Url("/ok"), dir_.File("ok"), "ok"));
    queue.StartWorkers();
    ASSERT_TRUE(notifier_.WaitForNotices(1, 20s));
    queue.StopWorkers();
    auto notices = notifier_.Notices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_STREQ(notices[0].block.c_str(), "ok");
    for (const char* name : {"closed", "https", "loop"})
        EXPECT_EQ(zavo::test::ReadFile(dir_.File(name)), "older") << name;
}

TEST_F(RequestQueueTest, QueueWithoutANotifierSaysSoInTheDebugLog) {
    ASSERT_TRUE(g_debugLog);
    RawHttpServer server(zavo::test::Always(RawReply()));
    zavo::RequestQueue queue(1);
    queue.Push(Job(server.Url("/orphan?token=secret"), dir_.File("orphan"), "orphan"));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(queue.Pop(nullptr));
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("no notifier"), std::string::npos) << log;
    EXPECT_NE(log.find("/orphan"), std::string::npos) << log;
    EXPECT_EQ(log.find("secret"), std::string::npos) << log;
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST(RequestQueueOfTheProcess, OneQueueWithTwiceTheProcessorCount) {
    zavo::RequestQueue* q = GetRequestQueue();
    EXPECT_EQ(q, GetRequestQueue());
    unsigned processors = std::thread::hardware_concurrency();
    EXPECT_EQ(q->WorkerCount(), 2 * static_cast<int>(processors == 0 ? 1 : processors));
    FakeNotifier notifier;
    notifier.Open(1);
    q->SetNotifier(&notifier);
    RequestJob job;
    zavo::CopyText(job.verb, "GET");
    zavo::CopyText(job.url, "http://127.0.0.1:9/");
    job.notifyWindow = 1;
    PushRequest(job);
    RequestJob out;
    EXPECT_TRUE(PopRequest(&out));
    EXPECT_STREQ(out.url, "http://127.0.0.1:9/");
    EXPECT_FALSE(PopRequest(&out));
    StopRequestWorkers(q);  // never started: nothing to wait for
    q->SetNotifier(nullptr);
}

}  // namespace
