// What the playback window does to start the current request: which engine
// start runs with which address, and what goes with it (the hold for the
// pre-roll advertisement, the hand-over to the end-of-play panel). Made by
// SourceResolver::Resolve; a plain value the window carries out step by step.
#pragma once

#include <string>

namespace zavo {

enum class EngineStart {
    None,            // nothing starts; the window shows its failure screen
    Start,           // CPlayer::Start (rtmp, relay proxy, local file)
    StartCacheHttp,  // CPlayer::StartCacheHttp (direct http)
};

struct StartPlan {
    EngineStart call = EngineStart::None;
    // Given to the engine as it is: a signed address may be longer than
    // the 1,023 bytes of the request's address field and is never cut.
    std::string address;
    bool stopFirst = false;            // CPlayer::Stop before the start (direct sources)
    bool pauseAfterStart = false;      // CPlayer::Pause(1) after the start: held for the pre-roll
    bool prerollCounterToOne = false;  // the pre-roll counter becomes 1
    bool handVideoToEndPanel = false;  // the current video record goes to the end-of-play panel
    bool signedAddress = false;        // a guard fragment matched and the address was signed
    std::string refusal;               // with None: why, for the debug log

    bool Starts() const { return call != EngineStart::None; }
};

}  // namespace zavo
