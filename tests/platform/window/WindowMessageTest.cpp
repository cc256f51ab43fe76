// Messages, handles, timers and control ids of the window layer.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QDeadlineTimer>
#include <QThread>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "Dialog.h"
#include "LayerWindowNotifier.h"
#include "MessageLoop.h"
#include "Window.h"
#include "WindowTestKit.h"

using namespace zavo;
using zavo::testkit::WaitUntil;

namespace {

constexpr unsigned UM_FIRST = WM_USER + 1;
constexpr unsigned UM_SECOND = WM_USER + 2;
constexpr unsigned UM_ECHO = WM_USER + 3;

// A window that records every message of its table, in arrival order.
class Recorder : public Window {
public:
    struct Entry {
        unsigned message;
        WParam w;
        LParam l;
        Window* who;
    };
    explicit Recorder(std::vector<Entry>* log, QWidget* parent = nullptr)
        : Window(parent), log_(log) {
        On(UM_FIRST, &Recorder::OnFirst);
        On(UM_SECOND, [this](WParam w, LParam l) { log_->push_back({UM_SECOND, w, l, this}); });
        On(UM_ECHO, [](WParam w, LParam l) -> LResult { return static_cast<LResult>(w) + l; });
    }
    LResult OnFirst(WParam w, LParam l) {
        log_->push_back({UM_FIRST, w, l, this});
        return 7;
    }

private:
    std::vector<Entry>* log_;
};

TEST(WindowMessages, PostedMessagesArriveInPostingOrderAcrossWindows) {
    std::vector<Recorder::Entry> log;
    Recorder a(&log), b(&log);
    for (WParam i = 0; i < 20; ++i) {
        Window& target = i % 3 == 0 ? static_cast<Window&>(b) : a;
        ASSERT_TRUE(PostMessage(target.Handle(), i % 2 ? UM_SECOND : UM_FIRST, i, -1));
    }
    EXPECT_TRUE(log.empty()) << "a post never runs inside PostMessage";
    ASSERT_TRUE(WaitUntil([&] { return log.size() == 20; }));
    for (WParam i = 0; i < 20; ++i) {
        EXPECT_EQ(log[i].w, i);
        EXPECT_EQ(log[i].message, i % 2 ? UM_SECOND : UM_FIRST);
        EXPECT_EQ(log[i].who, i % 3 == 0 ? static_cast<Window*>(&b) : &a);
        EXPECT_EQ(log[i].l, -1);
    }
}

TEST(WindowMessages, SendOnTheUiThreadRunsAtOnceAndReturnsTheAnswer) {
    std::vector<Recorder::Entry> log;
    Recorder a(&log);
    EXPECT_EQ(SendMessage(a.Handle(), UM_FIRST, 3, 4), 7);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(SendMessage(a.Handle(), UM_ECHO, 40, 2), 42);
    EXPECT_EQ(SendMessage(a.Handle(), WM_USER + 99), 0) << "no table entry answers 0";
}

TEST(WindowMessages, SendFromAWorkerRunsOnTheUiThreadWhileTheWorkerWaits) {
    Window w;
    Qt::HANDLE ranOn = nullptr;
    std::atomic<bool> handlerDone{false};
    w.On(UM_ECHO, [&](WParam v, LParam) -> LResult {
        ranOn = QThread::currentThreadId();
        handlerDone = true;
        return static_cast<LResult>(v * 2);
    });
    std::atomic<LResult> answer{-1};
    std::atomic<bool> sawDoneBeforeReturn{false};
    std::thread worker([&] {
        answer = SendMessage(w.Handle(), UM_ECHO, 21, 0);
        sawDoneBeforeReturn = handlerDone.load();
    });
    ASSERT_TRUE(WaitUntil([&] { return answer.load() != -1; }));
    worker.join();
    EXPECT_EQ(answer.load(), 42);
    EXPECT_TRUE(sawDoneBeforeReturn.load()) << "the worker returns only after the handler ran";
    EXPECT_EQ(ranOn, QThread::currentThreadId());
}

TEST(WindowMessages, MessagesToADestroyedWindowAreDropped) {
    std::vector<Recorder::Entry> log;
    auto doomed = std::make_unique<Recorder>(&log);
    const WindowHandle handle = doomed->Handle();
    ASSERT_TRUE(IsWindow(handle));
    ASSERT_TRUE(PostMessage(handle, UM_FIRST, 1, 0));  // queued before the window goes
    doomed.reset();
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_FALSE(PostMessage(handle, UM_FIRST, 2, 0));
    EXPECT_EQ(SendMessage(handle, UM_ECHO, 1, 1), 0);
    LResult fromWorker = -1;
    std::thread([&] { fromWorker = SendMessage(handle, UM_ECHO, 1, 1); }).join();
    EXPECT_EQ(fromWorker, 0) << "a worker's send to a gone window returns without waiting";
    testkit::ProcessEvents(20);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(IsWindow(0));
    EXPECT_EQ(WindowFromHandle(handle), nullptr);
}

TEST(WindowMessages, HandlesAreNeverReused) {
    WindowHandle first;
    {
        Window w;
        first = w.Handle();
    }
    Window later;
    EXPECT_NE(later.Handle(), first);
    EXPECT_FALSE(IsWindow(first));
}

TEST(WindowMessages, TheNotifierPostsFromAnyThread) {
    std::vector<Recorder::Entry> log;
    Recorder a(&log);
    WindowNotifier& notifier = DefaultWindowNotifier();
    EXPECT_TRUE(notifier.IsWindow(a.Handle()));
    bool posted = false;
    std::thread([&] { posted = notifier.PostMessage(a.Handle(), UM_SECOND, 907, 5); }).join();
    EXPECT_TRUE(posted);
    ASSERT_TRUE(WaitUntil([&] { return log.size() == 1; }));
    EXPECT_EQ(log[0].w, 907u);
    EXPECT_FALSE(notifier.PostMessage(0, UM_SECOND, 0, 0));
}

TEST(WindowMessages, AHandlerMayReplaceItsOwnEntryWhileRunning) {
    Window w;
    int calls = 0;
    w.On(UM_FIRST, [&] {
        ++calls;
        w.On(UM_FIRST, [&] { calls += 100; });
    });
    w.SendMessage(UM_FIRST);
    w.SendMessage(UM_FIRST);
    EXPECT_EQ(calls, 101);
}

TEST(WindowTimers, TimerRepeatsUntilKilledAndRoutesById) {
    Window w;
    int ticks1 = 0, ticks2 = 0, others = 0;
    w.OnTimer(1, [&] { ++ticks1; });
    w.On(WM_TIMER, [&](WParam id, LParam) {
        if (id == 2)
            ++ticks2;
        else
            ++others;
    });
    w.SetTimer(1, 10);
    w.SetTimer(2, 10);
    ASSERT_TRUE(WaitUntil([&] { return ticks1 >= 3 && ticks2 >= 3; }));
    EXPECT_EQ(others, 0);
    w.KillTimer(1);
    EXPECT_FALSE(w.HasTimer(1));
    EXPECT_TRUE(w.HasTimer(2));
    const int frozen = ticks1;
    const int before2 = ticks2;
    ASSERT_TRUE(WaitUntil([&] { return ticks2 >= before2 + 3; }));
    EXPECT_EQ(ticks1, frozen) << "a killed timer never fires again";
    w.KillTimer(2);
    w.KillTimer(77);  // unknown ids are ignored
}

TEST(WindowTimers, TimerPeriodTellsTheRunningPeriodWithItsFloor) {
    Window w;
    EXPECT_EQ(w.TimerPeriod(22), -1);
    w.SetTimer(22, 180000);
    EXPECT_EQ(w.TimerPeriod(22), 180000);
    w.SetTimer(22, 60000);  // a restart takes the new period
    EXPECT_EQ(w.TimerPeriod(22), 60000);
    w.SetTimer(23, 0);
    EXPECT_EQ(w.TimerPeriod(23), 10);
    w.KillTimer(22);
    EXPECT_EQ(w.TimerPeriod(22), -1);
    EXPECT_EQ(w.TimerPeriod(23), 10);
}

TEST(WindowTimers, SetTimerOnARunningIdRestartsIt) {
    Window w;
    int ticks = 0;
    w.OnTimer(5, [&] { ++ticks; });
    w.SetTimer(5, 60000);
    w.SetTimer(5, 10);  // the new period replaces the old one
    EXPECT_TRUE(WaitUntil([&] { return ticks >= 2; }));
}

TEST(WindowTimers, ATimerOfADestroyedWindowStops) {
    int ticks = 0;
    {
        Window w;
        w.OnTimer(1, [&] { ++ticks; });
        w.SetTimer(1, 10);
    }
    testkit::ProcessEvents(50);
    EXPECT_EQ(ticks, 0);
}

TEST(WindowChildren, GetDlgItemFindsControlsThroughPlainContainersOnly) {
    Window parent;
    auto* direct = new Window(&parent, Window::Kind::Child, 1031);
    auto* box = new QWidget(&parent);
    auto* edit = new QLineEdit(box);
    Window::SetControlIdOf(edit, 1059);
    auto* nested = new Window(&parent, Window::Kind::Child, 500);
    new Window(nested, Window::Kind::Child, 77);
    EXPECT_EQ(parent.GetDlgItem(1031), direct);
    EXPECT_EQ(parent.Item<QLineEdit>(1059), edit);
    EXPECT_EQ(parent.Item<Window>(1059), nullptr) << "wrong type gives null";
    EXPECT_EQ(parent.GetDlgItem(500), nested);
    EXPECT_EQ(parent.GetDlgItem(77), nullptr) << "another window's children are its own";
    EXPECT_EQ(parent.GetDlgItem(0), nullptr);
    EXPECT_EQ(direct->ParentWindow(), &parent);
}

TEST(WindowChildren, NotifyCommandReachesTheParentsCommandEntry) {
    Window parent;
    auto* child = new Window(&parent, Window::Kind::Child, 1005);
    WParam seenW = 0;
    LParam seenL = 0;
    parent.OnCommand(1005, [&](WParam w, LParam l) {
        seenW = w;
        seenL = l;
    });
    child->NotifyCommand();
    EXPECT_EQ(LoWord(seenW), 1005u);
    EXPECT_EQ(HiWord(seenW), BN_CLICKED);
    EXPECT_EQ(seenL, static_cast<LParam>(child->Handle()));
}

TEST(WindowChildren, MoveAndShowUseTheParentsClientCoordinates) {
    Window parent;
    parent.MoveWindow(0, 0, 400, 300);
    auto* child = new Window(&parent);
    int sizes = 0;
    LParam lastSize = 0;
    child->On(WM_SIZE, [&](WParam, LParam l) {
        ++sizes;
        lastSize = l;
    });
    child->MoveWindow(20, 30, 100, 0);  // zero-size windows are legal
    EXPECT_EQ(child->geometry(), QRect(20, 30, 100, 0));
    child->MoveWindow(20, 30, -5, 40);
    EXPECT_EQ(child->size(), QSize(0, 40)) << "negative sizes clamp to 0";
    EXPECT_GE(sizes, 1);
    EXPECT_EQ(XFromLParam(lastSize), 0);
    EXPECT_EQ(YFromLParam(lastSize), 40);
    parent.ShowWindow(true);
    child->ShowWindow(false);
    EXPECT_FALSE(child->IsWindowVisible());
    child->ShowWindow(true);
    EXPECT_TRUE(child->IsWindowVisible());
    parent.ShowWindow(false);
    EXPECT_FALSE(child->IsWindowVisible()) << "a child of a hidden parent is not visible";
}

TEST(WindowDialog, ModalRunReturnsTheEndCode) {
    Dialog dialog;
    dialog.SetTimer(1, 10);
    dialog.OnTimer(1, [&] { dialog.EndDialog(42); });
    EXPECT_EQ(dialog.DoModal(), 42);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.InModalRun());
}

TEST(WindowDialog, EscapeEndsAModalRunUnlessSwallowed) {
    Dialog dialog;
    auto* edit = new QLineEdit(&dialog);
    int keyTries = 0;
    dialog.OnTimer(1, [&] {
        ++keyTries;
        if (keyTries == 1) {
            dialog.SwallowKeys({VK_ESCAPE});
            testkit::KeyPress(edit, Qt::Key_Escape);  // swallowed: the run goes on
        } else {
            dialog.KillTimer(1);
            testkit::KeyPress(edit, Qt::Key_Return);  // not swallowed: ends with IDOK
        }
    });
    dialog.SetTimer(1, 10);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(keyTries, 2);
}

TEST(WindowDialog, CloseRequestEndsTheRunWithCancel) {
    Dialog dialog;
    dialog.OnTimer(1, [&] { dialog.close(); });
    dialog.SetTimer(1, 10);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

}  // namespace

namespace {

TEST(WindowClose, AWmCloseEntryDecidesOtherwiseTheWindowCloses) {
    Window keeper(nullptr, Window::Kind::TopLevel);
    int asked = 0;
    keeper.On(WM_CLOSE, [&] { ++asked; });
    keeper.show();
    EXPECT_FALSE(keeper.close());
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(keeper.isVisible()) << "the handler chose to stay";

    Window plain(nullptr, Window::Kind::TopLevel);
    plain.show();
    EXPECT_TRUE(plain.close());
    EXPECT_FALSE(plain.isVisible());
}

}  // namespace

namespace {

TEST(WindowThreads, PostsFromManyWorkersAllArriveEachInItsOwnOrder) {
    constexpr int kThreads = 4;
    constexpr int kEach = 500;
    Window w;
    std::vector<std::vector<int>> seen(kThreads);
    int total = 0;
    w.On(WM_USER + 7, [&](WParam thread, LParam n) {
        seen[thread].push_back(static_cast<int>(n));
        ++total;
    });
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                ASSERT_TRUE(PostMessage(w.Handle(), WM_USER + 7, static_cast<WParam>(t), i));
            }
        });
    }
    for (std::thread& worker : workers) worker.join();
    ASSERT_TRUE(WaitUntil([&] { return total == kThreads * kEach; }));
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<size_t>(kEach));
        for (int i = 0; i < kEach; ++i) ASSERT_EQ(seen[t][i], i) << "thread " << t;
    }
}

TEST(WindowThreads, AWorkersSendIsServedWhileADialogRunsModally) {
    Dialog dialog;
    Window target;
    target.On(WM_USER + 8, [](WParam v, LParam) -> LResult { return static_cast<LResult>(v) + 1; });
    std::atomic<LResult> answer{0};
    std::thread worker;
    dialog.OnTimer(1, [&] {
        dialog.KillTimer(1);
        worker = std::thread([&] {
            answer = SendMessage(target.Handle(), WM_USER + 8, 41, 0);
            PostMessage(dialog.Handle(), WM_USER + 9);
        });
    });
    dialog.On(WM_USER + 9, [&] { dialog.EndDialog(IDOK); });
    dialog.SetTimer(1, 10);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    worker.join();
    EXPECT_EQ(answer.load(), 42);
}

}  // namespace

namespace {

TEST(WindowLoop, ProcessMessagesForStopsEarlyWhenTheConditionHolds) {
    Window w;
    bool second = false;
    w.On(WM_USER + 10, [&] { second = true; });
    PostMessage(w.Handle(), WM_USER + 10);
    EXPECT_TRUE(ProcessMessagesFor(5000, [&] { return second; }));
    bool never = false;
    EXPECT_FALSE(ProcessMessagesFor(30, [&] { return never; })) << "the time runs out";
}

}  // namespace

namespace {

TEST(WindowChildren, SendAndPostToParentReachTheNearestWindowAbove) {
    testkit::MessageRecorder parent({WM_USER + 20, WM_USER + 21}, nullptr, 5);
    auto* box = new QWidget(&parent);  // a plain container between them
    auto* child = new Window(box);
    EXPECT_EQ(child->ParentWindow(), &parent);
    EXPECT_EQ(child->SendToParent(WM_USER + 20, 1, 2), 5);
    EXPECT_TRUE(child->PostToParent(WM_USER + 21, 3, 4));
    EXPECT_EQ(parent.Messages(), std::vector<unsigned>{WM_USER + 20})
        << "the post has not arrived yet";
    ASSERT_TRUE(WaitUntil([&] { return parent.entries.size() == 2; }));
    ASSERT_EQ(parent.Of(WM_USER + 21).size(), 1u);
    EXPECT_EQ(parent.Of(WM_USER + 21)[0].wParam, 3u);
    EXPECT_EQ(parent.Of(WM_USER + 21)[0].lParam, 4);
    Window orphan;
    EXPECT_EQ(orphan.SendToParent(WM_USER + 20), 0);
    EXPECT_FALSE(orphan.PostToParent(WM_USER + 20));
}

}  // namespace

namespace {

TEST(WindowThreads, ReleasingTheHandleFreesAWorkerWaitingInSend) {
    // The destructor-joins-its-worker case: the UI thread does not run messages while it
    // waits, so the worker's send must be answered by the release itself.
    Window w;
    int ran = 0;
    w.On(WM_USER + 11, [&] { ++ran; });
    const WindowHandle handle = w.Handle();
    std::atomic<LResult> answer{-1};
    std::thread worker([&] { answer = SendMessage(handle, WM_USER + 11, 0, 0); });
    QDeadlineTimer deadline(10000);
    while (MessageRouter::Instance().PendingSends(handle) == 0 && !deadline.hasExpired()) {
        std::this_thread::yield();
    }
    ASSERT_EQ(MessageRouter::Instance().PendingSends(handle), 1u);
    w.ReleaseHandle();
    worker.join();  // would wait for ever without the release
    EXPECT_EQ(answer.load(), 0);
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_EQ(MessageRouter::Instance().PendingSends(handle), 0u);
    testkit::ProcessEvents(20);
    EXPECT_EQ(ran, 0) << "the queued message is dropped";
    EXPECT_FALSE(w.PostMessage(WM_USER + 11));
}

}  // namespace
