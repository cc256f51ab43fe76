#include "SourceResolver.h"

#include <sys/stat.h>

#include <cstring>

#include "AddressSigner.h"
#include "DebugLog.h"
#include "GuardList.h"
#include "RelayControl.h"

namespace zavo {
namespace {

constexpr char kRtmp[] = "rtmp://";
constexpr char kHttp[] = "http://";

bool Empty(const char* field) {
    return field[0] == '\0';
}

bool StartsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// Bytes up to the terminator within a field of size bytes; size when none.
std::size_t FieldLength(const char* field, std::size_t size) {
    return strnlen(field, size);
}

bool PathExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0;
}

StartPlan Refused(std::string why) {
    StartPlan plan;
    plan.refusal = std::move(why);
    DebugLog("play: nothing started: %s", plan.refusal.c_str());
    return plan;
}

}  // namespace

SourceResolver::SourceResolver(Parts parts) : parts_(parts) {}

std::optional<int> SourceResolver::TakeChannel(const ChannelItem& item) {
    if (Empty(item.url) && Empty(item.p2p))
        return std::nullopt;
    if (item.switchMode == 0) {
        sourceKind_ = kSourceDirect;
        address_.assign(item.url, FieldLength(item.url, sizeof item.url));
    } else if (item.switchMode == 1) {
        sourceKind_ = kSourceRelay;
        address_.assign(item.p2p, FieldLength(item.p2p, sizeof item.p2p));
    }
    return kItemLiveChannel;
}

std::optional<int> SourceResolver::TakeCarousel(const CarouselEntry& entry) {
    if (Empty(entry.url) && Empty(entry.p2p))
        return std::nullopt;
    // The entry's fields are wider than the address field: an address that
    // does not fit would start a different stream, so it is refused whole.
    const char* chosen = entry.source == 1 ? entry.url : entry.source == 2 ? entry.p2p : nullptr;
    if (chosen != nullptr && FieldLength(chosen, sizeof entry.url) > kAddressMaxBytes)
        return std::nullopt;
    if (entry.source == 1) {
        sourceKind_ = kSourceDirect;
        address_.assign(chosen);
    } else if (entry.source == 2) {
        sourceKind_ = kSourceRelay;
        address_.assign(chosen);
    }
    return kItemLiveChannel;
}

std::optional<int> SourceResolver::TakeVideo(const PlayItem& item) {
    if (Empty(item.url) && Empty(item.p2p))
        return std::nullopt;
    if (item.switchMode == 0 || item.switchMode == 1)
        sourceKind_ = item.switchMode;
    // The url plays whatever switch says (also through the relay).
    address_.assign(item.url, FieldLength(item.url, sizeof item.url));
    return item.islocal != 0 ? kItemAddress : kItemVideo;
}

std::optional<int> SourceResolver::TakeAddress(const char* text) {
    if (text == nullptr || text[0] == '\0')
        return std::nullopt;
    if (FieldLength(text, kAddressMaxBytes + 1) > kAddressMaxBytes)
        return std::nullopt;  // a cut path would name another file
    sourceKind_ = kSourceDirect;
    address_.assign(text);
    return kItemAddress;
}

bool SourceResolver::Guarded(const std::string& address) const {
    if (parts_.guards == nullptr)
        return false;
    auto list = parts_.guards->Snapshot();
    if (!list)
        return false;
    for (const std::string& fragment : *list) {
        if (Contains(address, fragment.c_str()))
            return true;
    }
    return false;
}

StartPlan SourceResolver::Resolve() {
    return sourceKind_ == kSourceRelay ? ResolveRelay() : ResolveDirect();
}

StartPlan SourceResolver::ResolveRelay() {
    if (parts_.relay == nullptr)
        return Refused("no relay");
    const RelayOutcome relay = parts_.relay->EnsureRelay();
    if (!relay.ok)
        return Refused(relay.error);
    StartPlan plan;
    plan.call = EngineStart::Start;
    plan.address = parts_.relay->StreamUrl(address_);
    plan.pauseAfterStart = true;
    plan.prerollCounterToOne = true;
    return plan;
}

StartPlan SourceResolver::ResolveDirect() {
    const bool network = StartsWith(address_, kRtmp) || StartsWith(address_, kHttp);
    if (!network) {
        // Only a single address may be a path; the catalogue, the play list
        // and the pages name streams, never local files or engine protocols.
        if (itemKind_ != kItemAddress)
            return Refused("\"" + address_ + "\" is neither an rtmp:// nor an http:// address");
        if (!PathExists(address_))
            return Refused("no file or folder at \"" + address_ + "\"");
        StartPlan plan;
        plan.call = EngineStart::Start;
        plan.address = "file:" + address_;
        plan.stopFirst = true;
        return plan;
    }
    StartPlan plan;
    plan.stopFirst = true;
    plan.pauseAfterStart = true;
    plan.prerollCounterToOne = true;
    plan.address = address_;
    if (Contains(address_, kRtmp)) {
        plan.call = EngineStart::Start;
        if (itemKind_ == kItemLiveChannel && Guarded(address_) && parts_.signer != nullptr) {
            plan.address = parts_.signer->SignLiveAddress(address_);
            plan.signedAddress = plan.address != address_;
        }
        return plan;
    }
    plan.call = EngineStart::StartCacheHttp;
    plan.handVideoToEndPanel = true;
    if (itemKind_ == kItemVideo && Guarded(address_) && parts_.signer != nullptr &&
        parts_.signer->PathKeyUsable()) {
        plan.address = parts_.signer->AppendTokenQuery(parts_.signer->SignPathAddress(address_));
        plan.signedAddress = true;
    }
    return plan;
}

}  // namespace zavo
