// Everything stream source resolution needs for one playback window: the
// hour stamp made at creation, the guard list worker (which also primes the
// process's service clock), the signer, the relay control and the resolver
// that uses them. The player window owns one for its life; tools make one too.
// Use: zavo::SourceServices sources;            // starts the guard worker
//      if (auto kind = sources.Resolver().TakeVideo(item)) { ... }
#pragma once

#include "AddressSigner.h"
#include "GuardList.h"
#include "RelayControl.h"
#include "ResponseCache.h"
#include "SourceResolver.h"

namespace zavo {

class SourceServices {
public:
    // Makes the hour stamp and starts the guard worker: load the cached
    // guard document, else fetch it; then prime ServiceClock::Process().
    SourceServices();
    // Stops a running fetch and joins the worker.
    ~SourceServices() = default;
    SourceServices(const SourceServices&) = delete;
    SourceServices& operator=(const SourceServices&) = delete;

    SourceResolver& Resolver() { return resolver_; }
    const GuardList& Guards() const { return guards_; }
    AddressSigner& Signer() { return signer_; }
    RelayControl& Relay() { return relay_; }
    const char* Stamp() const { return stamp_; }

    // Waits for the guard worker (tools; the window never waits).
    void WaitUntilReady() { guards_.Join(); }

private:
    char stamp_[kStampSize] = {};
    AddressSigner signer_;
    RelayControl relay_;
    GuardList guards_;  // declared after what its worker's callback touches
    SourceResolver resolver_;
};

}  // namespace zavo
