// One start of the player: opens the source on its reader thread (probing,
// the read-ahead cache for on-demand http, reconnects of live streams),
// feeds the packet queues under back-pressure, performs seeks, and owns the
// video and audio pipelines. Stop is the session's destruction.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "AudioPipeline.h"
#include "HttpCache.h"
#include "MemoryInput.h"
#include "SessionCore.h"
#include "VideoPipeline.h"

struct AVFormatContext;
struct AVIOContext;

namespace zavo {

class MediaSession : public std::enable_shared_from_this<MediaSession> {
public:
    MediaSession(std::string url, bool cacheHttp, SessionCallbacks callbacks,
                 PlayerOptions options);
    ~MediaSession();
    MediaSession(const MediaSession&) = delete;
    MediaSession& operator=(const MediaSession&) = delete;

    // Reads the source from these bytes instead of opening the address (which
    // only names it in the debug log); they must outlive the session. Call
    // before Start.
    void UseMemory(const std::uint8_t* data, std::size_t size);
    // Launches the reader; the session must be owned by a shared_ptr, which
    // each of its threads holds until it ends.
    void Start();
    // Stops every thread; when this returns no callback runs any more, except
    // the one of the calling thread if it is one of the session's.
    void Stop();

    void Pause(bool paused);
    // ms < 0 on a live stream: rejoin the live edge. Other values seek an
    // on-demand source; ignored on live streams.
    void Seek(int ms);
    void SetColor(int brightness, int contrast, int saturation);

    int State() const { return core_.State(); }
    int DurationMs() const;
    int CurrentMs() const;
    int CacheMs() const;
    void CacheInfo(float* speed, int* loaded, int* total) const;
    AudioInfo GetAudioInfo() const;
    PlaybackStats Stats() const { return core_.Stats(); }
    bool IsLive() const { return live_.load(); }

private:
    void ReadLoop();
    bool OpenInput(bool first);
    void CloseInput();
    bool SetUpStreams(bool first);
    bool QueuesFull() const;
    void HandleSeek();
    // Reopens a dropped live stream with a bounded backoff. False when it
    // gave up (the state says why).
    bool Reconnect();
    void SampleSpeed();
    void WaitReader(std::chrono::milliseconds timeout);
    static int Interrupt(void* self);
    bool IsNetwork() const;

    const std::string url_;
    const bool cacheHttp_;
    SessionCore core_;
    VideoPipeline video_{core_};
    AudioPipeline audio_{core_};
    std::thread reader_;

    // Reader thread only.
    AVFormatContext* ic_ = nullptr;
    AVIOContext* customIo_ = nullptr;
    int videoIndex_ = -1, audioIndex_ = -1;
    int readSerial_ = 1;  // the generation of the packets the reader reads now
    bool eof_ = false;
    bool needKeyframe_ = false;
    int healthyPackets_ = 0;
    int reconnectsUsed_ = 0;  // attempts since the stream last ran healthy
    int lastOpenError_ = 0;
    bool pipelinesStarted_ = false;
    std::unique_ptr<MemoryInput> memory_;  // set before Start; read by the reader
    std::int64_t packetsRead_ = 0;
    bool deliverVideo_ = false;
    std::uint32_t pixelFormat_ = kPixelRgb24;  // the format callback's answer
    std::int64_t speedAt_ = 0, speedBytes_ = 0;

    // Deadline of the reader's current network call (steady µs; 0 none).
    std::atomic<std::int64_t> deadline_{0};
    std::atomic<bool> usingCache_{false};  // the http cache feeds the demuxer
    std::atomic<bool> opened_{false};      // the source is open and its streams known
    std::atomic<bool> live_{false};
    std::atomic<std::int64_t> durationUs_{0};
    std::atomic<float> speedKBps_{-1.0f};
    std::atomic<std::int64_t> queuedEndUs_{0};

    // Guarded by mutex_: requests to the reader and the cache pointer.
    mutable std::mutex mutex_;
    std::condition_variable readerCv_;
    bool seekPending_ = false;
    int seekSerial_ = 0;
    std::int64_t seekUs_ = 0;
    bool seekToEdge_ = false;
    std::int64_t seekShownUs_ = 0;  // what GetCurTime says until the seek shows
    std::unique_ptr<HttpCache> cache_;
};

}  // namespace zavo
