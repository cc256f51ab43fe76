// zavo-player: the whole player window in a stand-in main window, for a file
// or an address.
//   zavo-player FILE|URL            a local file or an on-demand address
//   zavo-player --live URL          a live channel
//   zavo-player --relay NAME        a relayed channel (through relay_worker)
//   zavo-player --vod URL --resume MS   an on-demand video from a position
//   --report                        print the first picture's time as JSON
//   --quit-after MS                 close after this long (scripts, tests)
// On a session bus it is org.mpris.MediaPlayer2.ZavoTV (media keys work).
// SIGTERM and SIGINT close it the way its window's end does (settings saved).
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "BoundedCopy.h"
#if ZAVO_PLAYER_WITH_ADS
#include "CDlgAD.h"
#include "ServiceSettings.h"
#include "WebEngineSetup.h"
#endif
#include "CDlgPlayer.h"
#include "LayerWindowNotifier.h"
#include "MainWindowMessages.h"
#include "MprisPlayerAdapter.h"
#include "PlaybackSession.h"
#include "PlayerMessages.h"
#include "PrerollPort.h"
#include "RequestQueue.h"
#include "ProgramEnvironment.h"
#include "Window.h"

namespace {

int g_signalPipe[2] = {-1, -1};  // [1] written by the handler, [0] read on the UI thread

void OnExitSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &byte, 1);
}

// SIGTERM and SIGINT quit the event loop on the UI thread; main then tears the
// player down as after any other end.
void QuitOnExitSignals(QApplication* app) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, app);
    QObject::connect(notifier, &QSocketNotifier::activated, app, [app] {
        char buf[16];
        while (::read(g_signalPipe[0], buf, sizeof buf) > 0) {
        }
        app->quit();
    });
    struct sigaction action = {};
    action.sa_handler = OnExitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

void Usage() {
    std::fprintf(stderr,
                 "usage: zavo-player [--report] [--quit-after MS] "
                 "(FILE|URL | --live URL | --relay NAME | --vod URL [--resume MS])\n");
}

bool IsNetwork(const std::string& address) {
    return address.rfind("http://", 0) == 0 || address.rfind("rtmp://", 0) == 0;
}

// The stand-in main window: full screen on request, the player filling it.
class StandInMain : public zavo::Window {
public:
    StandInMain() : Window(nullptr, Kind::TopLevel) {
        SetWindowText(QStringLiteral("zavo-player"));
        On(UM_FULL_SCREEN, [this](zavo::WParam on, zavo::LParam) {
            if (on)
                showFullScreen();
            else
                showNormal();
            return 1;
        });
        On(zavo::WM_SIZE, [this] {
            if (player)
                player->MoveWindow(0, 0, width(), height());
        });
    }
    zavo::CDlgPlayer* player = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
    std::string address, kind = "address";
    int resumeMs = 0, quitAfterMs = 0;
    bool report = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--report") {
            report = true;
        } else if (arg == "--quit-after" && hasValue) {
            quitAfterMs = std::atoi(argv[++i]);
        } else if ((arg == "--live" || arg == "--relay" || arg == "--vod") && hasValue) {
            kind = arg.substr(2);
            address = argv[++i];
        } else if (arg == "--resume" && hasValue) {
            resumeMs = std::atoi(argv[++i]);
        } else if (!arg.empty() && arg[0] != '-' && address.empty()) {
            address = arg;
        } else {
            Usage();
            return 2;
        }
    }
    if (address.empty()) {
        Usage();
        return 2;
    }

    zavo::PrepareProgramEnvironment();
#if ZAVO_PLAYER_WITH_ADS
    zavo::PrepareWebEngine();  // the advertisement's movie runs in the web engine
#endif
    QApplication app(argc, argv);
    QuitOnExitSignals(&app);
    // The end-of-play panel's documents and pictures come through the queue.
    zavo::RequestQueue* queue = GetRequestQueue();
    queue->SetNotifier(&zavo::DefaultWindowNotifier());
    StartRequestWorkers(queue);
    StandInMain main;
    main.resize(1280, 720);

    zavo::PlayerHost host;
    host.mainWindow = main.Handle();
    host.prerollMs = 3000;
#if ZAVO_PLAYER_WITH_ADS
    host.makeAdvertisement = [](zavo::Window* parent) -> zavo::PrerollPort* {
        const zavo::ServiceSettings& settings = zavo::Settings();
        return new zavo::CDlgAD(parent, QString::fromStdString(settings.adPlayerUrl),
                                settings.clientApiHost);
    };
#endif
    auto* player = new zavo::CDlgPlayer(&main, host);
    main.player = player;
    player->MoveWindow(0, 0, 1280, 720);
    main.show();
    // Media keys and the desktop's player applets, when there is a session bus.
    auto* mpris = new zavo::MprisPlayerAdapter(player);
    mpris->SetRaiseHook([&main] {
        main.showNormal();
        main.raise();
        main.activateWindow();
    });
    mpris->SetQuitHook([&app] { app.quit(); });
    mpris->Start();

    const auto started = std::chrono::steady_clock::now();
    bool ok = false;
    if (kind == "live" || kind == "relay") {
        ChannelItem channel{};
        zavo::CopyText(channel.id, "0");
        zavo::CopyText(channel.title, address.c_str());
        zavo::CopyText(kind == "relay" ? channel.p2p : channel.url, address.c_str());
        channel.switchMode = kind == "relay" ? 1 : 0;
        ok = player->Session().PlayChannel(channel);
    } else if (kind == "vod" || IsNetwork(address)) {
        PlayItem video{};
        zavo::CopyText(video.id, "0");
        zavo::CopyText(video.title, address.c_str());
        zavo::CopyText(video.url, address.c_str());
        video.memorytime = resumeMs;
        ok = player->Session().PlayVideo(video);
    } else {
        ok = player->Session().PlayAddress(address);
    }
    if (!ok) {
        std::fprintf(stderr, "zavo-player: the request was refused: %s\n", address.c_str());
        return 1;
    }

    if (report) {
        auto* poll = new QTimer(&app);
        QObject::connect(poll, &QTimer::timeout, [player, started, poll, &address] {
            if (!player->Session().FirstPictureSeen())
                return;
            poll->stop();
            const double ms = std::chrono::duration<double, std::milli>(
                                  std::chrono::steady_clock::now() - started)
                                  .count();
            std::printf(
                "{\"address\": \"%s\", \"first_picture_ms\": %.1f, \"width\": %d, "
                "\"height\": %d}\n",
                address.c_str(), ms, player->Session().VideoWidth(),
                player->Session().VideoHeight());
            std::fflush(stdout);
        });
        poll->start(5);
    }
    if (quitAfterMs > 0)
        QTimer::singleShot(quitAfterMs, &app, &QApplication::quit);
    const int code = app.exec();
    delete player;
    StopRequestWorkers(queue);
    return code;
}
