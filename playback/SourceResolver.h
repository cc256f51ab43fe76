// Stream source resolution for the playback window: the play requests fill
// the address, source kind and item kind as the request table says, and
// Resolve turns them into a start plan (rtmp before http, guard fragments in
// list order, signing by kind, the relay for relayed channels, local paths).
// Addresses from documents start only as rtmp:// or http://; a local path
// goes to the engine as "file:" + path, so no other engine protocol is
// reachable from outside input.
// Use: SourceResolver resolver(services);
//      if (auto kind = resolver.TakeChannel(item)) { StopPlayback(...);
//          resolver.SetItemKind(*kind); StartPlan plan = resolver.Resolve(); ... }
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "PlayRecords.h"
#include "StartPlan.h"

namespace zavo {

class AddressSigner;
class GuardList;
class RelayControl;

// Item kinds: what the current request plays.
constexpr int kItemLiveChannel = 1;  // channel list, live guide, page bridge or carousel
constexpr int kItemVideo = 2;        // on-demand video of the catalogue or the play list
constexpr int kItemAddress = 3;      // a single address: a local file or a local play-list video
// Source kinds.
constexpr int kSourceDirect = 0;
constexpr int kSourceRelay = 1;

// The request's address field holds at most this many bytes.
constexpr std::size_t kAddressMaxBytes = 1023;

class SourceResolver {
public:
    // The parts resolution uses; none is owned. guards may be null (no list).
    struct Parts {
        AddressSigner* signer = nullptr;
        RelayControl* relay = nullptr;
        const GuardList* guards = nullptr;
    };

    explicit SourceResolver(Parts parts);

    // The request table. Each returns the item kind the request plays as,
    // or nothing when it is refused (then nothing changes). The address and
    // the source kind are set at once ("unchanged" keeps the previous
    // values); the item kind takes effect with SetItemKind, after the window
    // has stopped the previous play while its item kind still held.
    std::optional<int> TakeChannel(const ChannelItem& item);
    std::optional<int> TakeCarousel(const CarouselEntry& entry);
    std::optional<int> TakeVideo(const PlayItem& item);
    std::optional<int> TakeAddress(const char* text);
    void SetItemKind(int kind) { itemKind_ = kind; }

    // ResolveAndStart's decision for the current request. A relayed source
    // first makes sure the relay runs (a launch waits at most its bound).
    StartPlan Resolve();

    const std::string& Address() const { return address_; }
    int SourceKind() const { return sourceKind_; }
    int ItemKind() const { return itemKind_; }

private:
    StartPlan ResolveRelay();
    StartPlan ResolveDirect();
    // The first guard fragment the address contains, in list order.
    bool Guarded(const std::string& address) const;

    Parts parts_;
    std::string address_;  // the address buffer, at most kAddressMaxBytes
    int sourceKind_ = kSourceDirect;
    int itemKind_ = 0;
};

}  // namespace zavo
