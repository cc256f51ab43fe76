// zavo-resolve: the start plan of one play request, as the playback window
// would carry it out, for trying addresses against a service by hand.
//   zavo-resolve live URL [P2P] [SWITCH]     a live channel (switch 0 by default)
//   zavo-resolve vod URL [SWITCH]            an on-demand video
//   zavo-resolve address TEXT                a single address (local file)
// Prints the engine call and the address on one line each; exit status 1
// when nothing would start. Settings come from ZAVO_SETTINGS as for ZavoTV.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "BoundedCopy.h"
#include "ServiceClock.h"
#include "SourceServices.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: zavo-resolve live URL [P2P] [SWITCH] | vod URL [SWITCH] | address TEXT\n");
    return 2;
}

const char* CallName(zavo::EngineStart call) {
    switch (call) {
        case zavo::EngineStart::Start:
            return "Start";
        case zavo::EngineStart::StartCacheHttp:
            return "StartCacheHttp";
        case zavo::EngineStart::None:
            break;
    }
    return "none";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return Usage();
    const std::string kind = argv[1];
    zavo::SourceServices sources;
    sources.WaitUntilReady();  // guard list and service clock, as the player has them by now
    zavo::SourceResolver& resolver = sources.Resolver();
    std::optional<int> itemKind;
    if (kind == "live") {
        ChannelItem item{};
        zavo::CopyText(item.url, argv[2]);
        zavo::CopyText(item.p2p, argc > 3 ? argv[3] : "");
        item.switchMode = argc > 4 ? std::atoi(argv[4]) : 0;
        itemKind = resolver.TakeChannel(item);
    } else if (kind == "vod") {
        PlayItem item{};
        zavo::CopyText(item.url, argv[2]);
        item.switchMode = argc > 3 ? std::atoi(argv[3]) : 0;
        itemKind = resolver.TakeVideo(item);
    } else if (kind == "address") {
        itemKind = resolver.TakeAddress(argv[2]);
    } else {
        return Usage();
    }
    if (!itemKind) {
        std::fprintf(stderr, "zavo-resolve: the request is refused\n");
        return 1;
    }
    resolver.SetItemKind(*itemKind);
    const zavo::StartPlan plan = resolver.Resolve();
    std::printf("%s\n%s\n", CallName(plan.call), plan.address.c_str());
    if (!plan.Starts())
        std::fprintf(stderr, "zavo-resolve: %s\n", plan.refusal.c_str());
    std::fprintf(stderr, "guard fragments: %zu, service clock %s, signed: %s, pause: %s\n",
                 sources.Guards().Snapshot() ? sources.Guards().Snapshot()->size() : 0,
                 zavo::ServiceClock::Process().Primed() ? "from the time server" : "local",
                 plan.signedAddress ? "yes" : "no", plan.pauseAfterStart ? "yes" : "no");
    return plan.Starts() ? 0 : 1;
}
