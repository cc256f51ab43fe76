// demo-service: runs the local stand-in for the TV service until SIGINT or
// SIGTERM. See README.md for the options, the settings it writes and the
// fault switches.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "DemoService.h"
#include "StopSignals.h"

namespace {

void Usage() {
    std::fprintf(stderr,
                 "usage: demo-service [--data DIR] [--media DIR] [--address A] [--port-base N] [--prepare-only]\n"
                 "                    [--update-fault none|older|tampered|unsigned|relabelled] [--update-force]\n"
                 "                    [--live-drop-after SECONDS] [--ad-type N] [--max-live N]\n"
                 "                    [--popup-time MIN] [--mini-popup-time MIN] [--mini-interval MIN]\n"
                 "                    [--programme-minutes N]\n");
}

std::string DefaultData() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return std::string(xdg) + "/ZavoTV/demo-service";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : ".") + "/.local/share/ZavoTV/demo-service";
}

bool ToInt(const char* text, int* out) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (!*text || *end) return false;
    *out = static_cast<int>(v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    zavo::demo::DemoOptions options;
    options.dataDir = DefaultData();
    bool prepareOnly = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](const char** out) {
            if (i + 1 >= argc) return false;
            *out = argv[++i];
            return true;
        };
        const char* v = nullptr;
        bool ok = true;
        if (a == "--data") ok = value(&v) && (options.dataDir = v, true);
        else if (a == "--media") ok = value(&v) && (options.mediaDir = v, true);
        else if (a == "--address") ok = value(&v) && (options.address = v, true);
        else if (a == "--port-base") ok = value(&v) && ToInt(v, &options.portBase) && options.portBase >= 0 && options.portBase < 65500;
        else if (a == "--prepare-only") prepareOnly = true;
        else if (a == "--update-fault") ok = value(&v) && zavo::demo::ParseUpdateFault(v, &options.updateFault);
        else if (a == "--update-force") options.updateForce = true;
        else if (a == "--live-drop-after") ok = value(&v) && ToInt(v, &options.liveDropAfter) && options.liveDropAfter >= 0;
        else if (a == "--ad-type") ok = value(&v) && ToInt(v, &options.adType);
        else if (a == "--popup-time") ok = value(&v) && ToInt(v, &options.popups.popupTime);
        else if (a == "--mini-popup-time") ok = value(&v) && ToInt(v, &options.popups.miniPopupTime);
        else if (a == "--mini-interval") ok = value(&v) && ToInt(v, &options.popups.miniInterval);
        else if (a == "--programme-minutes") ok = value(&v) && ToInt(v, &options.programmeMinutes) && options.programmeMinutes >= 1 && options.programmeMinutes <= 24 * 60;
        else if (a == "--max-live") ok = value(&v) && ToInt(v, &options.maxLiveConnections) && options.maxLiveConnections > 0;
        else if (a == "--help" || a == "-h") {
            Usage();
            return 0;
        } else ok = false;
        if (!ok) {
            std::fprintf(stderr, "demo-service: bad argument %s\n", a.c_str());
            Usage();
            return 2;
        }
    }

    if (prepareOnly) {
        std::string error;
        std::printf("demo-service: preparing the demo media in %s ...\n",
                    zavo::demo::DemoService::MediaFolder(options).c_str());
        std::fflush(stdout);
        if (!zavo::demo::DemoService::PrepareMedia(zavo::demo::DemoService::MediaFolder(options), &error)) {
            std::fprintf(stderr, "demo-service: %s\n", error.c_str());
            return 1;
        }
        std::printf("demo-service: media ready\n");
        return 0;
    }

    sigset_t stop = zavo::demo::BlockStopSignals();

    zavo::demo::DemoService service(options);
    std::string error;
    if (!service.Start(&error)) {
        std::fprintf(stderr, "demo-service: %s\n", error.c_str());
        return 1;
    }
    const zavo::ServiceSettings& s = service.ClientSettings();
    std::printf("demo-service: running\n"
                "  client API      http://%s/\n"
                "  portal          http://%s/client\n"
                "  events          http://%s/events\n"
                "  analytics       http://%s/man/api\n"
                "  ads             http://%s/afp/door/\n"
                "  media           http://%s/\n"
                "  time server     udp %s\n"
                "  settings file   %s\n"
                "  event log       %s\n",
                s.clientApiHost.c_str(), s.portalHost.c_str(), s.eventsHost.c_str(), s.analyticsHost.c_str(),
                s.adHost.c_str(), service.MediaHost().c_str(), s.timeServer.c_str(), service.SettingsPath().c_str(),
                service.EventLogPath().c_str());
    std::fflush(stdout);
    zavo::demo::WaitForStopSignal(stop);
    std::printf("demo-service: stopping\n");
    service.Stop();
    return 0;
}
