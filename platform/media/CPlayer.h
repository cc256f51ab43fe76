// The media engine as the playback window drives it: start a source with four
// callbacks, pause, seek, stop, and read state, times and cache figures.
// Opening is asynchronous; the callbacks run on the engine's own threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

#include "MediaTypes.h"

namespace zavo {
class MediaSession;
struct PlaybackStats;
}  // namespace zavo

class CPlayer {
public:
    // One whole picture: planes[0] with strides[0] bytes per row, in the
    // layout the format callback chose.
    typedef void (*VideoCallback)(const std::uint8_t** planes, int width, int height, int* strides,
                                  void* ctx);
    // Interleaved PCM as GetAudioInfo says. May block: its blocking paces the
    // engine (the sound device's back-pressure).
    typedef void (*AudioCallback)(const std::uint8_t* pcm, int bytes, void* ctx);
    // Offered zavo::kPixelRgb24 once per start before the first picture; the
    // answer selects the layout (zavo::kPixelNone: no pictures at all).
    typedef std::uint32_t (*FormatCallback)(std::uint32_t format, void* ctx);
    // A still of the current picture, sent when pausing and after a seek
    // while paused; the pixels are valid during the call only.
    typedef void (*PictureCallback)(zavo::Bitmap& bitmap, void* ctx);

    CPlayer();
    ~CPlayer();
    CPlayer(const CPlayer&) = delete;
    CPlayer& operator=(const CPlayer&) = delete;

    // Stops what plays and opens `url` (rtmp or http address, local path) in
    // the background. 1 when the request was taken, 0 for an empty address.
    int Start(const char* url, VideoCallback video, void* videoCtx, AudioCallback audio,
              void* audioCtx, FormatCallback format, void* formatCtx, PictureCallback picture,
              void* pictureCtx);
    // As Start, for on-demand http: the file is fetched with range requests
    // into a cache ahead of the play position (GetCacheInfo reports it). A
    // source without a length plays as a live stream.
    int StartCacheHttp(const char* url, VideoCallback video, void* videoCtx, AudioCallback audio,
                       void* audioCtx, FormatCallback format, void* formatCtx,
                       PictureCallback picture, void* pictureCtx);
    // As Start, with the source's bytes in memory (they stay the caller's and
    // must outlive the next Start or Stop); `name` only labels the debug log.
    int StartMemory(const std::uint8_t* data, std::size_t size, const char* name,
                    VideoCallback video, void* videoCtx, AudioCallback audio, void* audioCtx,
                    FormatCallback format, void* formatCtx, PictureCallback picture,
                    void* pictureCtx);
    // Ends the stream; no callback runs after it returns (other than the one
    // on the calling thread, when a callback itself calls Stop).
    int Stop();
    int Pause(int pause);
    // Position in ms on an on-demand source; −1 rejoins the live edge of a
    // live stream. No picture or sound from before the seek is delivered
    // after it returns.
    int SeekTime(int ms);
    int GetState();
    int GetAllTime();    // duration in ms; 0 for live streams
    int GetCurTime();    // position in ms
    int GetCacheTime();  // buffered-to position in ms
    // speed in KB/s (negative until measured); loaded and total in KB (total
    // 0 when unknown or not cached).
    int GetCacheInfo(float* speed, int* loaded, int* total);
    int GetAudioInfo(AudioInfo* info);
    // Each −99 … 99; applies to the following pictures, also of later starts.
    int SetColor(int brightness, int contrast, int saturation);

    // Tuning for the following starts (untimed mode, time-outs, audio delay).
    void SetOptions(const zavo::PlayerOptions& options);
    // Counters of the current start; zeros when nothing plays.
    void GetStats(zavo::PlaybackStats* stats);

private:
    int StartSession(const char* url, bool cacheHttp, VideoCallback video, void* videoCtx,
                     AudioCallback audio, void* audioCtx, FormatCallback format, void* formatCtx,
                     PictureCallback picture, void* pictureCtx,
                     const std::uint8_t* memory = nullptr, std::size_t memorySize = 0);
    std::shared_ptr<zavo::MediaSession> Current();

    // Guarded by mutex_, which is never held while a session starts or stops,
    // so a callback may call any member (Stop too) while Stop waits for its
    // thread. A session taken out of session_ is stopped by whoever took it.
    std::mutex mutex_;
    std::shared_ptr<zavo::MediaSession> session_;
    int idleState_ = kPlayerNotOpen;  // the state while there is no session
    zavo::PlayerOptions options_;
    int brightness_ = 0, contrast_ = 0, saturation_ = 0;
};
