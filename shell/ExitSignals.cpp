/*
 * Turns SIGTERM, SIGINT and the session manager's commit request into a call of onExit_ on the UI
 * thread. Little is allowed inside a signal handler, so OnSignal just writes a byte to a socket
 * pair, and the notifier on the other end wakes the event loop.
 */
#include "ExitSignals.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <csignal>

namespace zavo {

namespace {

int g_pipe[2] = {-1, -1};  // [0] read by the UI thread, [1] written by the handler

void OnSignal(int) {
    const char byte = 1;
    // Async-signal-safe: one write, its result of no use here.
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
}

}  // namespace

ExitSignals::ExitSignals(std::function<void()> onExit, QObject* parent)
    : QObject(parent), onExit_(std::move(onExit)) {
    if (g_pipe[0] < 0 &&
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
    }
    if (g_pipe[0] >= 0) {
        notifier_ = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, [this] {
            char buf[16];
            // Empties the socket, or the notifier would fire again. The loop ends because the
            // socket is non-blocking. Signals that arrive close together share one onExit_ call.
            while (::read(g_pipe[0], buf, sizeof buf) > 0) {
            }
            if (onExit_)
                onExit_();
        });
        struct sigaction action = {};
        action.sa_handler = OnSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGTERM, &action, nullptr);
        sigaction(SIGINT, &action, nullptr);
    }
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) {
            if (onExit_)
                onExit_();
        });
    }
}

// Later signals end the process directly; the pair stays open for reuse.
ExitSignals::~ExitSignals() {
    signal(SIGTERM, SIG_DFL);
    signal(SIGINT, SIG_DFL);
}

}  // namespace zavo
