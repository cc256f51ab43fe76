// What the threads of one playback session share: the callbacks, the packet
// and picture queues, the generation (serial) of the current start, seek or
// reconnect, the clock, the state flags and the delivery guards that make
// Stop and SeekTime final.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "FrameQueue.h"
#include "MediaClock.h"
#include "MediaTypes.h"
#include "PacketQueue.h"
#include "SyncThresholds.h"

extern "C" {
#include <libavcodec/codec_par.h>
#include <libavutil/rational.h>
}

namespace zavo {

struct SessionCallbacks {
    void (*video)(const std::uint8_t** planes, int width, int height, int* strides,
                  void* ctx) = nullptr;
    void* videoCtx = nullptr;
    void (*audio)(const std::uint8_t* pcm, int bytes, void* ctx) = nullptr;
    void* audioCtx = nullptr;
    std::uint32_t (*format)(std::uint32_t format, void* ctx) = nullptr;
    void* formatCtx = nullptr;
    void (*picture)(Bitmap& bitmap, void* ctx) = nullptr;
    void* pictureCtx = nullptr;
};

// The codec parameters of one stream as the reader found them; replaced
// whole after a reconnect (a new paramsGen).
struct StreamParams {
    AVCodecParameters* par = nullptr;
    AVRational timeBase{1, 1000000};
    std::int64_t startUs = 0;  // stream start, subtracted from every time
    // Pictures per second as the demuxer guesses it (0/1 when unknown): the
    // spacing of pictures that carry no time (a raw stream).
    AVRational frameRate{0, 1};
    StreamParams() : par(avcodec_parameters_alloc()) {}
    ~StreamParams() { avcodec_parameters_free(&par); }
    StreamParams(const StreamParams&) = delete;
    StreamParams& operator=(const StreamParams&) = delete;
};

// Counters for the harness and the benchmarks.
struct PlaybackStats {
    std::int64_t framesShown = 0;
    std::int64_t framesDropped = 0;
    std::int64_t audioBytes = 0;
    std::int64_t firstFrameUs = -1;  // steady-clock time of the first picture
};

std::int64_t SteadyNowUs();

class SessionCore {
public:
    enum class Output { kVideo, kAudio };

    SessionCore(SessionCallbacks callbacks, PlayerOptions options);

    const SessionCallbacks callbacks;
    const PlayerOptions options;

    std::atomic<bool> aborted{false};
    // Ends the session: every queue and every wait returns.
    void Abort();
    PacketQueue videoPackets;
    PacketQueue audioPackets;
    FrameQueue frames{sync::kFrameQueueSize};

    // ---- Generation ------------------------------------------------------------------
    int Serial() const { return serial_.load(); }
    // Starts a new generation: everything queued or decoded before is dropped
    // from here on, and when this returns no output thread is inside a
    // callback with an older one (except the calling thread itself).
    int BumpSerial();
    // Brackets one callback: false (nothing may be delivered) when `serial`
    // is no longer current or the session is aborted.
    bool BeginDelivery(Output which, int serial);
    void EndDelivery(Output which);

    // ---- Stream parameters (written by the reader) -------------------------------------
    void SetParams(std::shared_ptr<const StreamParams> video,
                   std::shared_ptr<const StreamParams> audio);
    std::shared_ptr<const StreamParams> VideoParams() const;
    std::shared_ptr<const StreamParams> AudioParams() const;
    int ParamsGen() const { return paramsGen_.load(); }

    // ---- Seek target: frames of `serial` before it are decoded but not shown -----------
    void SetSeekTarget(int serial, std::int64_t us);
    bool BeforeSeekTarget(int serial, std::int64_t us) const;

    // ---- Clock ---------------------------------------------------------------------------
    void ClockSet(int serial, std::int64_t pts, std::int64_t now, std::int64_t limit);
    // False when the clock is not set.
    bool ClockGet(std::int64_t now, std::int64_t* pts) const;
    void ClockReset();
    void ClockUnlimit(std::int64_t now);

    // ---- Pause -----------------------------------------------------------------------------
    void SetPaused(bool paused);
    bool Paused() const { return paused_.load(); }
    // Waits until not paused, the serial changed, the session aborted or
    // `timeout` passed. True when playback may go on with `serial`.
    bool WaitWhilePaused(int serial, std::chrono::milliseconds timeout);
    // Set when the paused still must be (re)sent: by a pause and by a seek
    // while paused. Taken by the presenter.
    bool TakeStillWanted();
    void WantStill();
    void Wake();

    // ---- State flags -------------------------------------------------------------------------
    std::atomic<bool> hasVideo{false};
    std::atomic<bool> hasAudio{false};
    std::atomic<bool> opening{true};
    std::atomic<bool> seeking{false};
    std::atomic<bool> starving{false};
    std::atomic<bool> reconnecting{false};
    std::atomic<bool> failed{false};
    std::atomic<bool> endScreen{false};
    // A decoder produced a frame in this session: a source whose streams
    // all end before anything was delivered has played (2), not failed (0).
    std::atomic<bool> decodedAny{false};
    // The reader waits for space in the packet queues: they are as full as
    // they get, so a stage waiting for a refill goes on with what is there.
    std::atomic<bool> readerFull{false};
    std::atomic<int> videoEndedSerial{0};
    // The video decoder took the end of the input of this generation: the
    // pictures still to come are all in the decoder, none are awaited.
    std::atomic<int> videoDrainSerial{0};
    std::atomic<int> audioEndedSerial{0};
    // The latest presented picture and the end of the latest sound, µs.
    std::atomic<std::int64_t> lastVideoUs{0};
    std::atomic<std::int64_t> lastAudioUs{0};
    // Sound format delivered by the audio callback: provisional from the
    // stream parameters until the first decoded sound fixes it for the start.
    std::atomic<int> audioChannels{0};
    std::atomic<int> audioRate{0};
    std::atomic<bool> audioFormatFixed{false};

    // The first output of a generation arrived: opening and seeking end.
    void MarkDelivered();
    bool Ended() const;
    int State() const;

    PlaybackStats Stats() const;
    void CountFrame(bool shown);
    void CountAudio(int bytes);

private:
    std::atomic<int> serial_{1};
    std::atomic<int> paramsGen_{0};

    mutable std::mutex paramsMutex_;
    std::shared_ptr<const StreamParams> videoParams_;  // guarded by paramsMutex_
    std::shared_ptr<const StreamParams> audioParams_;  // guarded by paramsMutex_

    mutable std::mutex seekMutex_;
    int seekSerial_ = 0;             // guarded by seekMutex_
    std::int64_t seekTargetUs_ = 0;  // guarded by seekMutex_

    mutable std::mutex clockMutex_;
    MediaClock clock_;     // guarded by clockMutex_
    int clockSerial_ = 0;  // guarded by clockMutex_

    // Guarded by deliverMutex_: which output is inside a callback, on which thread.
    std::mutex deliverMutex_;
    std::condition_variable deliverCv_;
    bool videoBusy_ = false, audioBusy_ = false;
    std::thread::id videoThread_, audioThread_;

    std::atomic<bool> paused_{false};
    std::mutex pauseMutex_;
    std::condition_variable pauseCv_;
    bool stillWanted_ = false;  // guarded by pauseMutex_

    mutable std::mutex statsMutex_;
    PlaybackStats stats_;  // guarded by statsMutex_
};

}  // namespace zavo
