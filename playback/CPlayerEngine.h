// The player window's engine: CPlayer with the output wired in. Pictures go
// to the renderer on the video area under the render lock (a renderer that
// fails is replaced), sound to a zavo::SoundOutput under the audio lock,
// scaled by the volume word, stills into the renderer while paused. What the
// engine's threads learn for the UI thread (the first picture of a request, a
// missing sound device) goes through the notice hook, tagged with the
// generation of the start it came from.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "CPlayer.h"
#include "CRender.h"
#include "PlaybackEngine.h"
#include "SoundOutput.h"

namespace zavo {

enum class EngineNotice { FirstPicture, NoSoundDevice };

class CPlayerEngine : public PlaybackEngine {
public:
    struct Hooks {
        // The volume word's low 16 bits.
        std::function<int()> volume;
        // From an engine thread; the receiver moves it to the UI thread.
        std::function<void(EngineNotice, std::uint32_t generation, int width, int height)> notice;
    };

    // video: the window the renderer draws into (the video area).
    CPlayerEngine(WindowHandle video, Hooks hooks);
    ~CPlayerEngine() override;

    int Start(const std::string& address, bool cacheHttp, std::uint32_t generation) override;
    int Stop() override;
    int Pause(int pause) override { return player_.Pause(pause); }
    int SeekTime(int ms) override { return player_.SeekTime(ms); }
    int GetState() override { return player_.GetState(); }
    int GetAllTime() override { return player_.GetAllTime(); }
    int GetCurTime() override { return player_.GetCurTime(); }
    int GetCacheTime() override { return player_.GetCacheTime(); }
    int GetCacheInfo(float* speed, int* loaded, int* total) override {
        return player_.GetCacheInfo(speed, loaded, total);
    }
    int SetColor(int brightness, int contrast, int saturation) override {
        return player_.SetColor(brightness, contrast, saturation);
    }
    void ReleaseAudio() override;

    // The video area's black, once (after a stop or an end).
    void ClearPicture();
    // Repaints the last picture (buffering) and sets the renderer's ratio.
    void RepaintPicture();
    void SetRatio(double ratio);
    // Counters for tests: sound blocks handed to the output, pictures drawn,
    // sound opens.
    int SoundWrites() const { return soundWrites_.load(); }
    int PicturesDrawn() const { return picturesDrawn_.load(); }
    bool SoundOpen() const;

private:
    // One start: the context its callbacks get, so that what they report
    // carries the start they belong to, never a later one.
    struct StartContext {
        CPlayerEngine* engine;
        std::uint32_t generation;
        std::atomic<bool> pictureReported{false};
        std::atomic<bool> soundFailed{false};
    };

    static void OnVideoFrame(const std::uint8_t** planes, int width, int height, int* strides,
                             void* ctx);
    static void OnAudioData(const std::uint8_t* pcm, int bytes, void* ctx);
    static std::uint32_t OnFormat(std::uint32_t format, void* ctx);
    static void OnStillPicture(Bitmap& bitmap, void* ctx);
    void Draw(const std::uint8_t* data, int width, int height, int stride, std::uint32_t format);

    WindowHandle video_;
    Hooks hooks_;
    CPlayer player_;
    // The current start's context (UI thread). It outlives its start's
    // callbacks: the next Start replaces it only after stopping that start.
    std::unique_ptr<StartContext> start_;

    // The render lock guards the renderer.
    std::mutex renderLock_;
    std::unique_ptr<CRender> render_;
    double ratio_ = 0.0;

    // The audio lock guards the output; the pointer itself is also read
    // without it by Abort (an atomic pointer to the live output).
    mutable std::mutex audioLock_;
    std::unique_ptr<SoundOutput> sound_;
    std::atomic<SoundOutput*> soundForAbort_{nullptr};
    std::vector<std::uint8_t> scaled_;  // touched by the audio thread under the lock
    // The stream's picture size, written by the presenter before each conversion.
    std::atomic<int> streamWidth_{0}, streamHeight_{0};
    std::atomic<int> soundWrites_{0};
    std::atomic<int> picturesDrawn_{0};
};

}  // namespace zavo
