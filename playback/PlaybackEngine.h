// The part of the media engine the playback session drives: start, pause,
// seek, stop and the figures it reads once a second. The window's engine
// (CPlayerEngine) forwards to CPlayer with the output callbacks wired in;
// tests drive the session with a scripted engine.
#pragma once

#include <cstdint>
#include <string>

namespace zavo {

class PlaybackEngine {
public:
    virtual ~PlaybackEngine() = default;

    // Ends what plays, then opens the address in the background; cacheHttp
    // selects the ranged on-demand fetch. Whatever the engine's threads
    // report of this start (its first picture, a missing sound device)
    // carries `generation`, however far the caller has moved on by the time
    // it arrives. 1 when the request was taken.
    virtual int Start(const std::string& address, bool cacheHttp, std::uint32_t generation) = 0;
    virtual int Stop() = 0;
    virtual int Pause(int pause) = 0;
    virtual int SeekTime(int ms) = 0;
    virtual int GetState() = 0;
    virtual int GetAllTime() = 0;
    virtual int GetCurTime() = 0;
    virtual int GetCacheTime() = 0;
    virtual int GetCacheInfo(float* speed, int* loaded, int* total) = 0;
    virtual int SetColor(int brightness, int contrast, int saturation) = 0;
    // Closes the sound output (it opens again on the next sound while playing).
    virtual void ReleaseAudio() = 0;
};

}  // namespace zavo
