/*
 * Fronts one media session at a time: the three start calls funnel into StartSession, which builds
 * a session from the stored options and colours, swaps it in for the old one, stops that one and
 * then starts the new one. Pause, seek and the queries take their own reference through Current
 * and forward to it, or answer with a fixed idle value when there is none. The mutex covers the
 * members only; sessions are started, stopped and queried after it is released.
 */
#include "CPlayer.h"

#include <cstdlib>
#include <mutex>

#include "MediaSession.h"

extern "C" {
#include <libavutil/log.h>
}

CPlayer::CPlayer() {
    // FFmpeg's own messages only in the debug log.
    static std::once_flag once;
    // The log level is global to the process, so the first player constructed decides it. Only the
    // presence of the variable counts: ZAVO_DEBUG=0 also turns the messages on.
    std::call_once(once, [] {
        av_log_set_level(std::getenv("ZAVO_DEBUG") != nullptr ? AV_LOG_INFO : AV_LOG_QUIET);
    });
}

CPlayer::~CPlayer() {
    Stop();
}

// The returned copy keeps the session alive while the caller uses it, even if another thread takes
// it out of session_ meanwhile.
std::shared_ptr<zavo::MediaSession> CPlayer::Current() {
    std::lock_guard<std::mutex> lock(mutex_);
    return session_;
}

int CPlayer::StartSession(const char* url, bool cacheHttp, VideoCallback video, void* videoCtx,
                          AudioCallback audio, void* audioCtx, FormatCallback format,
                          void* formatCtx, PictureCallback picture, void* pictureCtx,
                          const std::uint8_t* memory, std::size_t memorySize) {
    // An empty address still ends what is playing, so a refused start leaves the player stopped.
    if (url == nullptr || *url == 0) {
        Stop();
        return 0;
    }
    zavo::SessionCallbacks cb;
    cb.video = video;
    cb.videoCtx = videoCtx;
    cb.audio = audio;
    cb.audioCtx = audioCtx;
    cb.format = format;
    cb.formatCtx = formatCtx;
    cb.picture = picture;
    cb.pictureCtx = pictureCtx;
    std::shared_ptr<zavo::MediaSession> s, old;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        s = std::make_shared<zavo::MediaSession>(url, cacheHttp, cb, options_);
        if (memory != nullptr)
            s->UseMemory(memory, memorySize);
        // Colours are applied before the session is published, under the same lock SetColor takes,
        // so a concurrent change reaches it either from the stored values or through session_.
        s->SetColor(brightness_, contrast_, saturation_);
        old = std::move(session_);
        session_ = s;
    }
    // The previous start ends before this one delivers anything.
    if (old)
        old->Stop();
    s->Start();
    return 1;
}

int CPlayer::Start(const char* url, VideoCallback video, void* videoCtx, AudioCallback audio,
                   void* audioCtx, FormatCallback format, void* formatCtx, PictureCallback picture,
                   void* pictureCtx) {
    return StartSession(url, false, video, videoCtx, audio, audioCtx, format, formatCtx, picture,
                        pictureCtx);
}

int CPlayer::StartCacheHttp(const char* url, VideoCallback video, void* videoCtx,
                            AudioCallback audio, void* audioCtx, FormatCallback format,
                            void* formatCtx, PictureCallback picture, void* pictureCtx) {
    return StartSession(url, true, video, videoCtx, audio, audioCtx, format, formatCtx, picture,
                        pictureCtx);
}

int CPlayer::StartMemory(const std::uint8_t* data, std::size_t size, const char* name,
                         VideoCallback video, void* videoCtx, AudioCallback audio, void* audioCtx,
                         FormatCallback format, void* formatCtx, PictureCallback picture,
                         void* pictureCtx) {
    if (data == nullptr) {
        Stop();
        return 0;
    }
    // The name takes the place of the address, which StartSession refuses when empty, hence the
    // fallback text.
    return StartSession(name != nullptr && *name != 0 ? name : "memory", false, video, videoCtx,
                        audio, audioCtx, format, formatCtx, picture, pictureCtx, data, size);
}

int CPlayer::Stop() {
    std::shared_ptr<zavo::MediaSession> s;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Swapping under the lock hands the session to exactly one caller. With nothing to take,
        // idleState_ stays as it was, so a player that never started still reports kPlayerNotOpen
        // after Stop.
        s.swap(session_);
        if (s)
            idleState_ = kPlayerStopped;
    }
    if (s)
        s->Stop();
    return 1;
}

int CPlayer::Pause(int pause) {
    auto s = Current();
    if (!s)
        return 0;
    s->Pause(pause != 0);
    return 1;
}

int CPlayer::SeekTime(int ms) {
    auto s = Current();
    if (!s)
        return 0;
    s->Seek(ms);
    return 1;
}

int CPlayer::GetState() {
    auto s = Current();
    if (!s) {
        // Current has already released the mutex, which is not recursive, so it can be locked
        // again here.
        std::lock_guard<std::mutex> lock(mutex_);
        return idleState_;
    }
    return s->State();
}

int CPlayer::GetAllTime() {
    auto s = Current();
    return s ? s->DurationMs() : 0;
}

int CPlayer::GetCurTime() {
    auto s = Current();
    return s ? s->CurrentMs() : 0;
}

int CPlayer::GetCacheTime() {
    auto s = Current();
    return s ? s->CacheMs() : 0;
}

int CPlayer::GetCacheInfo(float* speed, int* loaded, int* total) {
    auto s = Current();
    if (!s) {
        if (speed != nullptr)
            *speed = -1.0f;
        if (loaded != nullptr)
            *loaded = 0;
        if (total != nullptr)
            *total = 0;
        return 0;
    }
    s->CacheInfo(speed, loaded, total);
    return 1;
}

int CPlayer::GetAudioInfo(AudioInfo* info) {
    if (info == nullptr)
        return 0;
    auto s = Current();
    *info = s ? s->GetAudioInfo() : AudioInfo{};
    // Success means a positive sample rate, so a session whose sound format is not known yet can
    // also give 0.
    return info->sampleRate > 0 ? 1 : 0;
}

int CPlayer::SetColor(int brightness, int contrast, int saturation) {
    std::shared_ptr<zavo::MediaSession> s;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        brightness_ = brightness;
        contrast_ = contrast;
        saturation_ = saturation;
        // Taken in the same locked section as the stored values, so no session can slip in between
        // with the old colours.
        s = session_;
    }
    if (s)
        s->SetColor(brightness, contrast, saturation);
    return 1;
}

void CPlayer::SetOptions(const zavo::PlayerOptions& options) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A running session is not told; StartSession hands the options to the next one it builds.
    options_ = options;
}

void CPlayer::GetStats(zavo::PlaybackStats* stats) {
    if (stats == nullptr)
        return;
    auto s = Current();
    *stats = s ? s->Stats() : zavo::PlaybackStats{};
}
