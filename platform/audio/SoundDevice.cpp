/*
 * Plays caller-owned PCM blocks through SDL2: Queue appends pointers, and SDL's audio thread calls
 * Feed, which copies their bytes out and pads with silence when they run short. A block leaves the
 * queue when its last byte is copied or when Reset empties the queue, and the completion callback
 * then runs with mutex_ released, so it may call Queue. Each device that opens holds one start of
 * SDL's audio subsystem, which Close gives back.
 */
#include "SoundDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace zavo {

namespace {

// SDL's audio subsystem is reference counted but not safe to start from two
// threads at once.
std::mutex& SubsystemMutex() {
    static std::mutex m;
    return m;
}

// Frames per backend period: about 20 ms, a power of two as SDL prefers.
// Short enough for a tight A/V clock, long enough not to underrun on a busy
// desktop.
int PeriodFrames(int sampleRate) {
    // For 44100 Hz the loop goes 256, 512, 1024 and stops, as 1024 * 50 = 51200; that is about 23
    // ms. The highest valid rate, 192000, gives 4096, which still fits SDL's 16-bit sample count.
    int frames = 256;
    while (frames * 50 < sampleRate) frames *= 2;
    return frames;
}

// 8-bit sound is unsigned, the wider formats are signed in the machine's byte order. The default
// case means 16 bits, since Open has refused other widths by then.
SDL_AudioFormat SdlFormat(int bits) {
    switch (bits) {
        case 8:
            return AUDIO_U8;
        case 32:
            return AUDIO_S32SYS;
        default:
            return AUDIO_S16SYS;
    }
}

}  // namespace

SoundDevice::~SoundDevice() {
    Close();
}

bool SoundDevice::Open(const PcmFormat& format, DoneCallback done, void* ctx) {
    // An earlier device goes first, so its remaining blocks return through the old callback and
    // ctx before those are replaced.
    Close();
    if (!format.IsValid()) {
        std::lock_guard<std::mutex> lock(mutex_);
        error_ = "unsupported sound format";
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(SubsystemMutex());
        // SDL would otherwise take SIGINT and SIGTERM for an event queue nobody reads,
        // and the program would no longer end on them; the program handles its own.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            std::lock_guard<std::mutex> lock2(mutex_);
            error_ = std::string("no sound device: ") + SDL_GetError();
            return false;
        }
    }
    format_ = format;
    done_ = done;
    ctx_ = ctx;
    SDL_AudioSpec want{};
    want.freq = format.sampleRate;
    want.format = SdlFormat(format.bitsPerSample);
    want.channels = static_cast<Uint8>(format.channels);
    want.samples = static_cast<Uint16>(PeriodFrames(format.sampleRate));
    want.callback = &SoundDevice::Feed;
    want.userdata = this;
    SDL_AudioSpec have{};
    // With no changes allowed, SDL does any conversion itself and Feed can copy bytes unaltered.
    // The device starts paused, so no Feed runs before the unpause below.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Read before the subsystem is shut down, as later SDL calls may replace the message.
            error_ = std::string("no sound device: ") + SDL_GetError();
        }
        std::lock_guard<std::mutex> lock(SubsystemMutex());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    device_ = id;
    backendFrames_ = have.samples;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        error_.clear();
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

bool SoundDevice::Queue(SoundBlock* block) {
    if (block == nullptr || block->data == nullptr || block->length == 0)
        return false;
    std::lock_guard<std::mutex> lock(mutex_);
    if (device_ == 0)
        return false;
    // 16-bit stereo has 4-byte frames: 8192 bytes pass, 8190 leave 2 over and are refused. A
    // partial frame would misalign the channels of the blocks after it.
    if (block->length % static_cast<std::uint32_t>(format_.BlockAlign()) != 0)
        return false;
    queue_.push_back(block);
    queuedBytes_ += block->length;
    return true;
}

void SoundDevice::Reset() {
    std::deque<SoundBlock*> returned;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Taking the whole queue under the lock means a block ends up either here or in Feed's
        // finished list, so it gets one notice. A half-played head is handed back too.
        returned.swap(queue_);
        headOffset_ = 0;
        queuedBytes_ = 0;
    }
    for (SoundBlock* b : returned) {
        if (done_ != nullptr)
            done_(b, ctx_);
    }
}

void SoundDevice::Close() {
    // An Open that failed has already given back its subsystem start, so nothing is left to undo.
    // Below, mutex_ must stay free while SDL closes the device: SDL waits for a running Feed,
    // which needs it.
    if (device_ == 0)
        return;
    // Stops the backend thread; no Feed runs after this returns.
    SDL_CloseAudioDevice(device_);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Cleared before Reset, so a callback that calls Queue from there is refused and cannot
        // leave a block behind.
        device_ = 0;
    }
    Reset();
    std::lock_guard<std::mutex> lock(SubsystemMutex());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SoundDevice::IsOpen() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return device_ != 0;
}

std::string SoundDevice::LastError() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return error_;
}

std::size_t SoundDevice::QueuedBytes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return queuedBytes_;
}

int SoundDevice::DelayMs() const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (device_ == 0 || format_.BytesPerSecond() <= 0)
        return 0;
    // 16384 bytes queued at 176400 bytes a second are 92.9 ms; 1024 backend frames at 44100 Hz add
    // 23.2 ms, giving 116.
    const double queued = static_cast<double>(queuedBytes_) / format_.BytesPerSecond();
    const double backend = static_cast<double>(backendFrames_) / format_.sampleRate;
    return static_cast<int>((queued + backend) * 1000.0 + 0.5);
}

void SoundDevice::Feed(void* self, std::uint8_t* stream, int len) {
    auto* dev = static_cast<SoundDevice*>(self);
    std::deque<SoundBlock*> finished;
    {
        std::lock_guard<std::mutex> lock(dev->mutex_);
        dev->FeedLocked(stream, len, &finished);
    }
    for (SoundBlock* b : finished) {
        if (dev->done_ != nullptr)
            dev->done_(b, dev->ctx_);
    }
}

void SoundDevice::FeedLocked(std::uint8_t* stream, int len, std::deque<SoundBlock*>* finished) {
    std::size_t want = static_cast<std::size_t>(len);
    std::size_t written = 0;
    while (written < want && !queue_.empty()) {
        SoundBlock* head = queue_.front();
        // One call can span blocks: with 1000 bytes left in the head and 4096 wanted, it copies
        // 1000, retires the head and takes 3096 from the next.
        const std::size_t left = head->length - headOffset_;
        const std::size_t n = std::min(left, want - written);
        std::memcpy(stream + written, head->data + headOffset_, n);
        written += n;
        headOffset_ += n;
        queuedBytes_ -= n;
        if (headOffset_ == head->length) {
            queue_.pop_front();
            headOffset_ = 0;
            finished->push_back(head);
        }
    }
    if (written < want) {
        // Underrun: silence in the device's own zero level.
        const std::uint8_t silence = format_.bitsPerSample == 8 ? 0x80 : 0;
        std::memset(stream + written, silence, want - written);
    }
}

}  // namespace zavo
