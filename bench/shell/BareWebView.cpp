// The reference of the start-up benchmark: a bare web view of the same engine, loading the
// same portal page, with nothing of ZavoTV around it. Prints "loaded" when the page is in,
// then stays until SIGTERM.
#include <sys/socket.h>
#include <unistd.h>
#include <QApplication>
#include <QSocketNotifier>
#include <QWebEngineView>
#include <csignal>
#include <cstdio>

#include "WebEngineSetup.h"

namespace {
int g_pipe[2];
void OnTerm(int) {
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], "x", 1);
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: zavo-bench-bare-view URL\n");
        return 2;
    }
    zavo::PrepareWebEngine();  // the same engine switches as ZavoTV
    QApplication app(argc, argv);
    ::socketpair(AF_UNIX, SOCK_STREAM, 0, g_pipe);
    std::signal(SIGTERM, OnTerm);
    QSocketNotifier term(g_pipe[0], QSocketNotifier::Read);
    QObject::connect(&term, &QSocketNotifier::activated, &app, &QApplication::quit);
    QWebEngineView view;
    view.resize(898, 535);
    QObject::connect(&view, &QWebEngineView::loadFinished,
                     [](bool ok) { std::fprintf(stderr, "loaded %d\n", ok ? 1 : 0); });
    view.load(QUrl(QString::fromLocal8Bit(argv[1])));
    view.show();
    return app.exec();
}
