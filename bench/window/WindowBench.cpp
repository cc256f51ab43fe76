// Posting and sending messages against Qt's queued and blocking invocations, and the
// picture button's cut-out paint against a plain widget composed by Qt.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QThread>
#include <atomic>
#include <cstdlib>
#include <thread>

#include "CPictureButton.h"
#include "Window.h"

using namespace zavo;

namespace {

// Takes the first number after WM_USER, so it stays clear of the system's own message numbers.
constexpr unsigned UM_COUNT = WM_USER + 1;
constexpr int kBatch = 1000;

class Counter : public Window {
public:
    Counter() {
        On(UM_COUNT, [this] { ++count; });
    }
    int count = 0;
};

// Runs the event loop until the handlers have raised count to target. The reference lets the loop
// see each increment. It polls without sleeping and ends only once target is reached, so callers
// must first queue at least that many increments.
void DrainUntil(const int& count, int target) {
    while (count < target) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

void BM_PostMessage(benchmark::State& state) {
    Counter w;
    for (auto _ : state) {
        // Without this reset the second round would start at 1000, and DrainUntil would return at
        // once with the new batch still queued.
        w.count = 0;
        for (int i = 0; i < kBatch; ++i) PostMessage(w.Handle(), UM_COUNT);
        DrainUntil(w.count, kBatch);
    }
    // Counts messages, not rounds: 50 iterations report 50,000 items.
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_PostMessage);

void BM_QtQueuedInvoke(benchmark::State& state) {
    Counter w;
    for (auto _ : state) {
        w.count = 0;
        for (int i = 0; i < kBatch; ++i) {
            // The functor runs later, from the event loop of the thread w lives in. Its reference
            // to w stays valid because DrainUntil runs the whole batch before w goes out of scope.
            QMetaObject::invokeMethod(
                &w, [&w] { ++w.count; }, Qt::QueuedConnection);
        }
        DrainUntil(w.count, kBatch);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_QtQueuedInvoke);

// A worker sends; the UI thread (this one) runs the loop until the worker is done.
template <class Send>
void WorkerRoundTrips(benchmark::State& state, Send send) {
    Counter w;
    for (auto _ : state) {
        // Written by the worker and read by the UI thread, so it has to be atomic.
        std::atomic<bool> done{false};
        std::thread worker([&] {
            for (int i = 0; i < 100; ++i) send(w);
            done = true;
        });
        while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents);
        // Joined only after done is set. An earlier join would stop the event loop while a
        // blocking call still waits for it, and neither thread could go on.
        worker.join();
    }
    state.SetItemsProcessed(state.iterations() * 100);
}

void BM_SendMessageFromWorker(benchmark::State& state) {
    WorkerRoundTrips(state, [](Counter& w) { SendMessage(w.Handle(), UM_COUNT); });
}
BENCHMARK(BM_SendMessageFromWorker);

void BM_QtBlockingInvokeFromWorker(benchmark::State& state) {
    WorkerRoundTrips(state, [](Counter& w) {
        // Blocks the caller until the lambda has run on w's thread. Called from that same thread
        // it would deadlock, hence the worker.
        QMetaObject::invokeMethod(
            &w, [&w] { ++w.count; }, Qt::BlockingQueuedConnection);
    });
}
BENCHMARK(BM_QtBlockingInvokeFromWorker);

// A parent painting a gradient with one 24 x 19 image over it.
class Ground : public Window {
public:
    Ground() { resize(200, 60); }
    void OnPaint(QPainter& p, const QRegion&) override {
        QLinearGradient g(0, 0, 0, 60);
        g.setColorAt(0, QColor(60, 44, 28));
        g.setColorAt(1, Qt::black);
        p.fillRect(rect(), g);
    }
};

QImage Art() {
    QImage image(24, 19, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    // Leaves a transparent border of 4 pixels on each side (4 + 16 + 4 = 24, 4 + 11 + 4 = 19), and
    // alpha 200 lets the gradient show through the middle.
    p.fillRect(QRect(4, 4, 16, 11), QColor(255, 144, 0, 200));
    return image;
}

class PlainImage : public QWidget {
public:
    PlainImage(QWidget* parent, QImage image) : QWidget(parent), image_(std::move(image)) {}
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawImage(0, 0, image_);
    }

private:
    QImage image_;
};

void BM_PictureButtonPaint(benchmark::State& state) {
    Ground ground;
    auto* button = new CPictureButton(&ground, 1);
    button->MoveWindow(10, 20, 24, 19);
    button->SetAllStateImages(Art());
    ground.show();
    for (auto _ : state) {
        // Renders the ground and its children into a pixmap at once, so the gradient is part of
        // the measured time in both paint benchmarks.
        benchmark::DoNotOptimize(ground.grab());
    }
}
BENCHMARK(BM_PictureButtonPaint);

void BM_PlainWidgetPaint(benchmark::State& state) {
    Ground ground;
    auto* plain = new PlainImage(&ground, Art());
    // Same place and size as the picture button, so that the two results compare.
    plain->setGeometry(10, 20, 24, 19);
    ground.show();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ground.grab());
    }
}
BENCHMARK(BM_PlainWidgetPaint);

}  // namespace

int main(int argc, char** argv) {
    // The final 0 keeps a platform already set in the environment. It must run before QApplication
    // is built, which picks the platform.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Shows Qt the program name only, leaving the benchmark flags for Initialize. QApplication
    // keeps a reference to this count, so it must outlive app.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
