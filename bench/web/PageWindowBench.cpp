// Time from creating a page window (the browser window base of the page
// windows) to the first bridge call of a local page, side by side with a bare
// QWebEngineView wired to a QWebChannel the plain way. Both load a document of
// the same size from the same folder and are torn down after each run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include "BrowserWindow.h"
#include "WebEngineSetup.h"
#include "WebProfile.h"
#include "WebView.h"

namespace {

QTemporaryDir* g_dir = nullptr;

QString PagePath(const char* name, const char* call) {
    const QString path = g_dir->path() + "/" + name;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QByteArray("<html><body><p>bench</p><script>") + call + "</script></body></html>");
    }
    return path;
}

// Waits for `done` with a 20 s bound; false on time-out.
bool Spin(const bool& done) {
    QElapsedTimer t;
    t.start();
    while (!done && t.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return done;
}

class Receiver : public QObject {
    Q_OBJECT
public:
    bool* done = nullptr;
    Q_INVOKABLE void hello(const QString&) { *done = true; }
};

void BM_PageWindowToFirstBridgeCall(benchmark::State& state) {
    const QString page = PagePath("zavo.html", "window.external.hello('x');");
    for (auto _ : state) {
        bool done = false;
        const auto start = std::chrono::steady_clock::now();
        {
            zavo::BrowserWindow window(nullptr, 0, zavo::BridgeOriginPolicy(QString(), g_dir->path()));
            window.MoveWindow(0, 0, 400, 300);
            window.AddExternalMethod("hello", {zavo::BridgeArgKind::Text},
                                     [&](const std::vector<zavo::BridgeArgument>&) { done = true; });
            window.ShowWindow(true);
            window.Navigate(page);
            if (!Spin(done)) state.SkipWithError("no bridge call");
            const auto end = std::chrono::steady_clock::now();
            state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        }
    }
}

void BM_BareWebEngineViewToFirstChannelCall(benchmark::State& state) {
    const QString page = PagePath("bare.html", "");
    QFile js(":/qtwebchannel/qwebchannel.js");
    js.open(QIODevice::ReadOnly);
    const QString source = QString::fromUtf8(js.readAll()) +
        "\nnew QWebChannel(qt.webChannelTransport, function (c) { c.objects.receiver.hello('x'); });";
    for (auto _ : state) {
        bool done = false;
        const auto start = std::chrono::steady_clock::now();
        {
            QWebEngineView view;
            auto* pageObject = new QWebEnginePage(zavo::SharedWebProfile(), &view);
            view.setPage(pageObject);
            QWebChannel channel;
            Receiver receiver;
            receiver.done = &done;
            channel.registerObject("receiver", &receiver);
            pageObject->setWebChannel(&channel);
            QWebEngineScript script;
            script.setInjectionPoint(QWebEngineScript::DocumentCreation);
            script.setWorldId(QWebEngineScript::MainWorld);
            script.setSourceCode(source);
            pageObject->scripts().insert(script);
            view.resize(400, 300);
            view.show();
            view.load(QUrl::fromLocalFile(page));
            if (!Spin(done)) state.SkipWithError("no channel call");
            const auto end = std::chrono::steady_clock::now();
            state.SetIterationTime(std::chrono::duration<double>(end - start).count());
            delete pageObject;
        }
    }
}

// The bare view runs first, the page window second, both after a warm-up
// load that starts the engine's processes.
BENCHMARK(BM_BareWebEngineViewToFirstChannelCall)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_PageWindowToFirstBridgeCall)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace

int main(int argc, char** argv) {
    zavo::PrepareWebEngine();
    QApplication app(argc, argv);
    QTemporaryDir dir;
    g_dir = &dir;
    {
        // Warm-up: the first view starts the engine's processes.
        bool done = false;
        zavo::WebView view(zavo::BridgeOriginPolicy(QString(), dir.path()), nullptr);
        view.AddExternalMethod("hello", {zavo::BridgeArgKind::Text},
                               [&](const std::vector<zavo::BridgeArgument>&) { done = true; });
        view.Navigate(PagePath("warm.html", "window.external.hello('x');"));
        Spin(done);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#include "PageWindowBench.moc"
