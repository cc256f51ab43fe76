// The sound half of a session: decodes, converts to interleaved 16-bit PCM
// (at most two channels, the rate of the start's first sound) and hands it to the audio
// callback, whose blocking paces decoding; after each block it sets the
// master clock.
#pragma once

#include <memory>
#include <thread>
#include <vector>

#include "SessionCore.h"

struct SwrContext;

namespace zavo {

class AudioPipeline {
public:
    explicit AudioPipeline(SessionCore& core);
    ~AudioPipeline();
    AudioPipeline(const AudioPipeline&) = delete;
    AudioPipeline& operator=(const AudioPipeline&) = delete;

    // `keepAlive` is held by the thread until it ends.
    void Start(std::shared_ptr<void> keepAlive);
    // Joins the thread, or detaches it when it is the caller.
    void Join();

    // Output layout for a source of `channels`: 1 stays mono, more become stereo.
    static int OutputChannels(int channels) { return channels <= 1 ? 1 : 2; }

private:
    void Loop();
    // Converts and delivers one decoded frame; false when the session ended.
    bool Deliver(AVFrame* frame, std::int64_t us, int serial);
    bool ConfigureResampler(const AVFrame* frame);
    void WaitForRefill(int serial);

    SessionCore& core_;
    std::thread thread_;
    // Audio thread only.
    SwrContext* swr_ = nullptr;
    int swrRate_ = 0, swrFormat_ = -1, swrChannels_ = 0;
    std::uint64_t swrLayoutMask_ = 0;
    // The delivered format, fixed by the first frame of the start.
    int outChannels_ = 0;
    int outRate_ = 0;
    std::vector<std::uint8_t> pcm_;
    bool deliveredInSerial_ = false;
    int lastSerial_ = -1;
    // Real-time pacing: the wall time at which sound delivered from
    // paceStartUs_ began, and how much sound has been delivered since.
    std::int64_t paceStartUs_ = -1;
    std::int64_t pacedUs_ = 0;
    // Sleeps while the sound delivered runs more than kMaxSoundLeadUs ahead
    // of the wall clock; false when the session ended meanwhile.
    bool Pace(std::int64_t blockUs, int serial);
};

}  // namespace zavo
