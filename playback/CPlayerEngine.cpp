#include "CPlayerEngine.h"

#include "MediaTypes.h"
#include "PcmFormat.h"
#include "SoundScaling.h"

namespace zavo {

CPlayerEngine::CPlayerEngine(WindowHandle video, Hooks hooks)
    : video_(video), hooks_(std::move(hooks)) {
    PlayerOptions options;
    // Asked by the audio thread between callbacks, when it holds no lock of ours.
    options.audioDelayMs = [](void* o) {
        auto* self = static_cast<CPlayerEngine*>(o);
        std::lock_guard<std::mutex> lock(self->audioLock_);
        return self->sound_ ? self->sound_->DelayMs() : 0;
    };
    options.audioDelayCtx = this;
    // Pictures come in the 32-bit layout at the video area's picture size:
    // converted and scaled in one pass, painted without another.
    options.pictureSize = [](void* o, int width, int height, int* outWidth, int* outHeight) {
        auto* self = static_cast<CPlayerEngine*>(o);
        self->streamWidth_.store(width);
        self->streamHeight_.store(height);
        std::lock_guard<std::mutex> lock(self->renderLock_);
        return self->render_ && self->render_->TargetSize(width, height, outWidth, outHeight);
    };
    options.pictureSizeCtx = this;
    // And converted straight into memory the renderer lends: its next image,
    // shown by the Draw of that picture without a copy. The presenter is the
    // only borrower; the loan stays its own until that Draw (nothing else the
    // renderer does touches it), and the renderer is replaced only by the
    // presenter's own Draw or once the engine has stopped.
    options.pictureBuffer = [](void* o, int width, int height, std::uint8_t** data,
                               int* stride) {
        auto* self = static_cast<CPlayerEngine*>(o);
        std::lock_guard<std::mutex> lock(self->renderLock_);
        return self->render_ && self->render_->LendPicture(width, height, data, stride);
    };
    options.pictureBufferCtx = this;
    player_.SetOptions(options);
}

CPlayerEngine::~CPlayerEngine() {
    Stop();
    ReleaseAudio();
    std::lock_guard<std::mutex> lock(renderLock_);
    render_.reset();
}

int CPlayerEngine::Start(const std::string& address, bool cacheHttp, std::uint32_t generation) {
    // The previous start ends first: no picture of it lands on the cleared
    // renderer, and none of its callbacks still runs when its context goes.
    // Its sound output goes with it (each start opens its own).
    Stop();
    ReleaseAudio();
    {
        std::lock_guard<std::mutex> lock(renderLock_);
        if (!render_)
            render_ = std::make_unique<CRender>(video_);
        render_->ClearBk();
    }
    start_ = std::make_unique<StartContext>();
    start_->engine = this;
    start_->generation = generation;
    void* ctx = start_.get();
    if (cacheHttp)
        return player_.StartCacheHttp(address.c_str(), &OnVideoFrame, ctx, &OnAudioData, ctx,
                                      &OnFormat, ctx, &OnStillPicture, ctx);
    return player_.Start(address.c_str(), &OnVideoFrame, ctx, &OnAudioData, ctx, &OnFormat, ctx,
                         &OnStillPicture, ctx);
}

int CPlayerEngine::Stop() {
    // A sound device that stopped taking blocks must not hold the engine's
    // audio thread (and with it Stop) forever.
    if (SoundOutput* out = soundForAbort_.load())
        out->Abort();
    return player_.Stop();
}

void CPlayerEngine::ReleaseAudio() {
    if (SoundOutput* out = soundForAbort_.load())
        out->Abort();
    std::lock_guard<std::mutex> lock(audioLock_);
    soundForAbort_.store(nullptr);
    if (sound_)
        sound_->Release(0);
    sound_.reset();
}

bool CPlayerEngine::SoundOpen() const {
    std::lock_guard<std::mutex> lock(audioLock_);
    return sound_ && sound_->IsOpen();
}

void CPlayerEngine::ClearPicture() {
    std::lock_guard<std::mutex> lock(renderLock_);
    if (!render_)
        render_ = std::make_unique<CRender>(video_);
    render_->ClearBk();
}

void CPlayerEngine::RepaintPicture() {
    std::lock_guard<std::mutex> lock(renderLock_);
    if (render_)
        render_->Render();
}

void CPlayerEngine::SetRatio(double ratio) {
    std::lock_guard<std::mutex> lock(renderLock_);
    ratio_ = ratio;
    if (!render_)
        render_ = std::make_unique<CRender>(video_);
    render_->SetRat(ratio);
}

void CPlayerEngine::Draw(const std::uint8_t* data, int width, int height, int stride,
                         std::uint32_t format) {
    std::lock_guard<std::mutex> lock(renderLock_);
    if (render_ && render_->Render(data, width, height, stride, format))
        return;
    // The picture is dropped; the next one goes to a new renderer.
    render_ = std::make_unique<CRender>(video_);
    render_->SetRat(ratio_);
}

void CPlayerEngine::OnVideoFrame(const std::uint8_t** planes, int width, int height, int* strides,
                                 void* ctx) {
    auto* start = static_cast<StartContext*>(ctx);
    if (!start || !planes || !planes[0])
        return;
    CPlayerEngine* self = start->engine;
    if (!start->pictureReported.exchange(true) && self->hooks_.notice) {
        // The video size is the stream's, not the size the picture was scaled to.
        self->hooks_.notice(EngineNotice::FirstPicture, start->generation,
                            self->streamWidth_.load(), self->streamHeight_.load());
    }
    self->Draw(planes[0], width, height, strides[0], kPixelRgb32);
    self->picturesDrawn_.fetch_add(1);
}

void CPlayerEngine::OnAudioData(const std::uint8_t* pcm, int bytes, void* ctx) {
    auto* start = static_cast<StartContext*>(ctx);
    if (!start || !pcm || bytes <= 0)
        return;
    CPlayerEngine* self = start->engine;
    std::unique_lock<std::mutex> lock(self->audioLock_);
    if (!self->sound_) {
        // The device opens on the first sound while playing, not while buffering.
        if (self->player_.GetState() != kPlayerPlaying)
            return;
        // One try per start: a missing device is told once.
        if (start->soundFailed.load())
            return;
        AudioInfo info;
        self->player_.GetAudioInfo(&info);
        PcmFormat format;
        format.channels = info.channels;
        format.sampleRate = info.sampleRate;
        format.bitsPerSample = info.bitsPerSample;
        auto out = std::make_unique<SoundOutput>();
        if (!format.IsValid() || !out->Open(format)) {
            start->soundFailed.store(true);
            lock.unlock();
            if (self->hooks_.notice)
                self->hooks_.notice(EngineNotice::NoSoundDevice, start->generation, 0, 0);
            return;
        }
        self->sound_ = std::move(out);
        self->soundForAbort_.store(self->sound_.get());
    }
    const int volume = self->hooks_.volume() & 0xFFFF;
    if (volume == 0)
        return;  // muted: nothing reaches the device
    self->scaled_.assign(pcm, pcm + bytes);
    ScaleSamples(self->scaled_.data(), self->scaled_.size(), volume);
    if (self->sound_->Write(self->scaled_.data(), self->scaled_.size()))
        self->soundWrites_.fetch_add(1);
}

std::uint32_t CPlayerEngine::OnFormat(std::uint32_t, void* ctx) {
    return ctx != nullptr ? kPixelRgb32 : kPixelNone;
}

void CPlayerEngine::OnStillPicture(Bitmap& bitmap, void* ctx) {
    auto* start = static_cast<StartContext*>(ctx);
    if (!start || bitmap.IsEmpty())
        return;
    // The still is the renderer's own copy: drawn over the video rectangle
    // while paused, repainted from there.
    start->engine->Draw(bitmap.bits, bitmap.width, bitmap.height, bitmap.stride, bitmap.format);
}

}  // namespace zavo
