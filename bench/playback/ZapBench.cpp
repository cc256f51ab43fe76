// zavo-bench-zap: channel switching in the player window, timed from the
// play request to the first paint that shows a picture of the new channel.
//   zavo-bench-zap --channels A,B,C [--rounds N] [--hold-ms MS] [--timeout-ms MS]
// Each zap plays the next relayed channel of the list (round robin); the
// first round only warms up (relay, advertisement movie, feeds) and is not
// printed. Prints "zap NAME MS" per zap, "failed NAME" for one without a
// picture in time, then "median MS".
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <cstdio>
#include <string>
#include <vector>

#include "BoundedCopy.h"
#if ZAVO_PLAYER_WITH_ADS
#include "CDlgAD.h"
#include "ServiceSettings.h"
#include "WebEngineSetup.h"
#endif
#include "CDlgPlayer.h"
#include "MainWindowMessages.h"
#include "PlaybackSession.h"
#include "PlayerMessages.h"
#include "PrerollPort.h"
#include "ProgramEnvironment.h"
#include "VideoSurface.h"
#include "Window.h"

namespace {

// The stand-in main window: the player filling it.
class BenchMain : public zavo::Window {
public:
    BenchMain() : Window(nullptr, Kind::TopLevel) {
        SetWindowText(QStringLiteral("zavo-player"));
        On(zavo::WM_SIZE, [this] {
            if (player)
                player->MoveWindow(0, 0, width(), height());
        });
    }
    zavo::CDlgPlayer* player = nullptr;
};

std::uint64_t PicturesPainted(QWidget* player) {
    std::uint64_t n = 0;
    for (auto* surface : player->findChildren<zavo::VideoSurface*>()) n += surface->PicturesPainted();
    return n;
}

// Runs the window's paints itself, so that it knows when a paint (and its
// flush to the display) that showed a picture of the current request ended.
class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(zavo::CDlgPlayer* player, const QElapsedTimer* clock)
        : player_(player), clock_(clock) {}
    bool armed = false;
    bool done = false;
    double ms = 0;  // from the request to the end of that paint

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::UpdateRequest || !armed || done)
            return QObject::eventFilter(watched, event);
        const bool first = player_->Session().FirstPictureSeen();
        const std::uint64_t before = PicturesPainted(player_);
        watched->event(event);
        if (first && PicturesPainted(player_) > before) {
            done = true;
            ms = static_cast<double>(clock_->nsecsElapsed()) / 1e6;
        }
        return true;
    }

private:
    zavo::CDlgPlayer* player_;
    const QElapsedTimer* clock_;
};

}  // namespace

int main(int argc, char** argv) {
    QStringList channels;
    int rounds = 5, holdMs = 1500, timeoutMs = 15000;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--channels")
            channels = QString::fromUtf8(argv[i + 1]).split(',', Qt::SkipEmptyParts);
        else if (arg == "--rounds")
            rounds = std::max(1, std::atoi(argv[i + 1]));
        else if (arg == "--hold-ms")
            holdMs = std::max(0, std::atoi(argv[i + 1]));
        else if (arg == "--timeout-ms")
            timeoutMs = std::max(1000, std::atoi(argv[i + 1]));
    }
    if (channels.isEmpty()) {
        std::fprintf(stderr,
                     "usage: zavo-bench-zap --channels A,B,C [--rounds N] [--hold-ms MS] "
                     "[--timeout-ms MS]\n");
        return 2;
    }

    zavo::PrepareProgramEnvironment();
#if ZAVO_PLAYER_WITH_ADS
    zavo::PrepareWebEngine();
#endif
    QApplication app(argc, argv);
    BenchMain main;
    main.resize(1280, 720);
    zavo::PlayerHost host;
    host.mainWindow = main.Handle();
    host.notice = [](const std::string& text) { std::fprintf(stderr, "notice: %s\n", text.c_str()); };
#if ZAVO_PLAYER_WITH_ADS
    host.makeAdvertisement = [](zavo::Window* parent) -> zavo::PrerollPort* {
        const zavo::ServiceSettings& settings = zavo::Settings();
        return new zavo::CDlgAD(parent, QString::fromStdString(settings.adPlayerUrl),
                                settings.clientApiHost);
    };
#else
    host.prerollMs = 10;
#endif
    auto* player = new zavo::CDlgPlayer(&main, host);
    main.player = player;
    player->MoveWindow(0, 0, 1280, 720);
    main.show();
    QElapsedTimer clock;
    FirstPaintWatch watch(player, &clock);
    main.installEventFilter(&watch);

    const int total = static_cast<int>(channels.size()) * (rounds + 1);
    std::vector<double> times;
    int zap = 0;
    QTimer poll;
    poll.setInterval(1);
    std::function<void()> next;
    auto finish = [&] {
        poll.stop();
        if (times.empty()) {
            std::printf("median nan\n");
        } else {
            std::sort(times.begin(), times.end());
            std::printf("median %.1f\n", times[times.size() / 2]);
        }
        std::fflush(stdout);
        app.quit();
    };
    next = [&] {
        if (zap >= total) {
            finish();
            return;
        }
        const std::string name = channels[zap % channels.size()].toStdString();
        ChannelItem channel{};
        zavo::CopyText(channel.id, std::to_string(zap + 1).c_str());
        zavo::CopyText(channel.title, name.c_str());
        zavo::CopyText(channel.p2p, name.c_str());
        channel.switchMode = 1;
        watch.armed = true;
        watch.done = false;
        clock.start();
        if (!player->Session().PlayChannel(channel)) {
            std::fprintf(stderr, "zavo-bench-zap: the request was refused: %s\n", name.c_str());
            app.exit(1);
            return;
        }
        poll.start();
    };
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const bool timedOut = clock.elapsed() > timeoutMs;
        if (!watch.done && !timedOut)
            return;
        poll.stop();
        const std::string name = channels[zap % channels.size()].toStdString();
        const bool warmUp = zap < channels.size();
        if (!warmUp) {
            if (watch.done) {
                times.push_back(watch.ms);
                std::printf("zap %s %.1f\n", name.c_str(), watch.ms);
            } else {
                std::printf("failed %s\n", name.c_str());
            }
            std::fflush(stdout);
        }
        watch.armed = false;
        ++zap;
        QTimer::singleShot(holdMs, next);
    });
    QTimer::singleShot(1000, next);  // let the window and the advertisement settle
    const int code = app.exec();
    delete player;
    return code;
}
