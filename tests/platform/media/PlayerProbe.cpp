/*
 * Stores what a player's callbacks deliver and simulates a sound card in front of the player, so
 * that tests can check both afterwards. Start hands the player static callbacks whose context
 * pointer is the probe. They append to records under one mutex, which the test thread reads
 * through copying getters. The audio callback also holds up its caller, at a closed gate or while
 * the simulated sink is full, and DelayMs reports the backlog of that same sink. A separate
 * watcher thread samples the player's state between Watch and StopWatching.
 */
#include "PlayerProbe.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace zavo::test {

namespace {

// The sink holds about this much sound, like three blocks of a sound card.
constexpr std::int64_t kSinkDepthUs = 100'000;

}  // namespace

std::int64_t NowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// One greedy pass that allows gaps but not reordering: seen 1 4 2 3 holds want 1 2 3, while seen 2
// 1 does not hold 1 2. An empty want is always held.
bool Contains(const std::vector<int>& seen, const std::vector<int>& want) {
    std::size_t i = 0;
    for (int s : seen) {
        if (i < want.size() && s == want[i])
            ++i;
    }
    return i == want.size();
}

std::string Show(const std::vector<int>& states) {
    std::string s;
    for (int x : states) s += std::to_string(x) + " ";
    return s;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

PlayerProbe::PlayerProbe() = default;

PlayerProbe::~PlayerProbe() {
    // The gate opens first so that a callback waiting at it can leave. The watcher must be joined
    // before its std::thread is destroyed, or the program terminates. A watched player must still
    // exist here, because StopWatching reads its state once more.
    OpenAudioGate();
    StopWatching();
}

PlayerOptions PlayerProbe::Options(bool untimed) {
    PlayerOptions o;
    o.untimed = untimed;
    // Also sets the pacing, so a SetBlockingSound call has to come after this one to last.
    paced_ = !untimed;
    o.audioDelayMs = &PlayerProbe::DelayMs;
    o.audioDelayCtx = this;
    return o;
}

int PlayerProbe::Start(CPlayer& player, const std::string& url, bool cacheHttp) {
    {
        // The sink and byte rate start afresh before any callback of this run can arrive.
        // Pictures, offers and audio totals are kept and add up over several starts.
        std::lock_guard<std::mutex> lock(mutex_);
        sinkStartUs_ = -1;
        sinkQueuedUs_ = 0;
        bytesPerSecond_ = 0;
        player_ = &player;
    }
    if (cacheHttp) {
        return player.StartCacheHttp(url.c_str(), &OnVideo, this, &OnAudio, this, &OnFormat, this,
                                     &OnPicture, this);
    }
    return player.Start(url.c_str(), &OnVideo, this, &OnAudio, this, &OnFormat, this, &OnPicture,
                        this);
}

void PlayerProbe::OnVideo(const std::uint8_t** planes, int w, int h, int* strides, void* ctx) {
    auto* self = static_cast<PlayerProbe*>(ctx);
    Picture p;
    p.width = w;
    p.height = h;
    p.stride = strides[0];
    p.r = planes[0][0];
    p.g = planes[0][1];
    p.b = planes[0][2];
    p.atUs = NowUs();
    {
        std::lock_guard<std::mutex> lock(self->mutex_);
        p.afterMark = self->marked_;
        if (self->marked_)
            self->afterMark_ = true;
        self->pictures_.push_back(p);
    }
    // Runs with the mutex released, so the hook can use the probe's own getters and Mark without
    // deadlock.
    if (self->onVideo)
        self->onVideo();
}

void PlayerProbe::OnAudio(const std::uint8_t*, int bytes, void* ctx) {
    auto* self = static_cast<PlayerProbe*>(ctx);
    if (self->onAudio)
        self->onAudio();
    std::unique_lock<std::mutex> lock(self->mutex_);
    // A block held here is not counted yet, and it counts as after the mark if Mark is called
    // while it waits.
    self->gateCv_.wait(lock, [&] { return self->gateOpen_; });
    self->audioBytes_ += bytes;
    ++self->audioCalls_;
    if (self->marked_)
        self->afterMark_ = true;
    if (!self->paced_)
        return;
    if (self->bytesPerSecond_ <= 0 && self->player_ != nullptr) {
        AudioInfo info;
        self->player_->GetAudioInfo(&info);
        // Two bytes per sample: 48000 Hz in stereo gives 192000 bytes per second. While the rate
        // is still 0 the block returns unpaced and the next one asks again.
        self->bytesPerSecond_ = std::int64_t{info.sampleRate} * info.channels * 2;
    }
    if (self->bytesPerSecond_ <= 0)
        return;
    const std::int64_t now = NowUs();
    if (self->sinkStartUs_ < 0 || self->sinkStartUs_ + self->sinkQueuedUs_ < now) {
        // Started, or ran dry: a sound card plays silence meanwhile and
        // gives no credit for it.
        self->sinkStartUs_ = now;
        self->sinkQueuedUs_ = 0;
    }
    // At 192000 bytes per second a block of 19200 bytes adds 100000 us. The first such block gives
    // a waitUntil equal to now and returns at once; a second straight after it sleeps about 100
    // ms.
    self->sinkQueuedUs_ += std::int64_t{bytes} * 1000000 / self->bytesPerSecond_;
    // Block while more than the sink's depth is waiting to be "heard".
    const std::int64_t waitUntil = self->sinkStartUs_ + self->sinkQueuedUs_ - kSinkDepthUs;
    // Sleeping with the mutex held would stall DelayMs, the other callbacks and the getters.
    lock.unlock();
    if (waitUntil > now)
        std::this_thread::sleep_for(std::chrono::microseconds(waitUntil - now));
}

int PlayerProbe::DelayMs(void* ctx) {
    auto* self = static_cast<PlayerProbe*>(ctx);
    std::lock_guard<std::mutex> lock(self->mutex_);
    if (self->sinkStartUs_ < 0)
        return 0;
    const std::int64_t left = self->sinkStartUs_ + self->sinkQueuedUs_ - NowUs();
    // A sink that ran dry gives 0, not a negative delay. Part milliseconds are dropped, so 1999 us
    // left reads as 1.
    return static_cast<int>(std::max<std::int64_t>(0, left) / 1000);
}

std::uint32_t PlayerProbe::OnFormat(std::uint32_t format, void* ctx) {
    auto* self = static_cast<PlayerProbe*>(ctx);
    std::lock_guard<std::mutex> lock(self->mutex_);
    self->offers_.push_back(format);
    return self->formatAnswer_.load();
}

void PlayerProbe::OnPicture(Bitmap& bitmap, void* ctx) {
    auto* self = static_cast<PlayerProbe*>(ctx);
    Picture p;
    p.width = bitmap.width;
    p.height = bitmap.height;
    p.stride = bitmap.stride;
    // An empty bitmap is still recorded, with its first pixel left at 0, 0, 0.
    if (!bitmap.IsEmpty()) {
        p.r = bitmap.bits[0];
        p.g = bitmap.bits[1];
        p.b = bitmap.bits[2];
    }
    p.atUs = NowUs();
    std::lock_guard<std::mutex> lock(self->mutex_);
    p.afterMark = self->marked_;
    self->stills_.push_back(p);
}

void PlayerProbe::Watch(CPlayer& player) {
    // Assigning to a std::thread that is still joinable terminates the program, so an earlier
    // watcher ends first. Its last reading goes into states_, which is why the clearing comes
    // after.
    StopWatching();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        states_.clear();
    }
    // Must be set before the thread starts, or its loop could end at once.
    watching_ = true;
    watched_ = &player;
    watcher_ = std::thread([this, &player] {
        while (watching_) {
            const int s = player.GetState();
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (states_.empty() || states_.back() != s)
                    states_.push_back(s);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
}

void PlayerProbe::StopWatching() {
    if (!watching_)
        return;
    watching_ = false;
    // Joined before the last reading, so the watcher cannot append an older sample after it.
    if (watcher_.joinable())
        watcher_.join();
    // One last reading, so that a state seen by a WaitState is in the record.
    if (watched_ != nullptr) {
        const int s = watched_->GetState();
        std::lock_guard<std::mutex> lock(mutex_);
        if (states_.empty() || states_.back() != s)
            states_.push_back(s);
    }
}

std::vector<int> PlayerProbe::States() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return states_;
}

bool PlayerProbe::WaitFor(const std::function<bool()>& pred, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    // The predicate is tested before the clock, so even a zero limit gets one try. It runs on the
    // calling thread without the mutex, so it may call the getters.
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

bool PlayerProbe::WaitState(CPlayer& player, int state, std::chrono::milliseconds limit) {
    if (!WaitFor([&] { return player.GetState() == state; }, limit))
        return false;
    // Put it in the record even when the watcher has not sampled it yet.
    std::lock_guard<std::mutex> lock(mutex_);
    if (watching_ && (states_.empty() || states_.back() != state))
        states_.push_back(state);
    return true;
}

void PlayerProbe::Mark() {
    std::lock_guard<std::mutex> lock(mutex_);
    marked_ = true;
    afterMark_ = false;
}

std::vector<PlayerProbe::Picture> PlayerProbe::Pictures() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return pictures_;
}

std::vector<PlayerProbe::Picture> PlayerProbe::Stills() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return stills_;
}

std::int64_t PlayerProbe::AudioBytes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return audioBytes_;
}

int PlayerProbe::AudioCalls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return audioCalls_;
}

std::vector<std::uint32_t> PlayerProbe::FormatOffers() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return offers_;
}

bool PlayerProbe::AnythingAfterMark() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return afterMark_;
}

void PlayerProbe::CloseAudioGate() {
    std::lock_guard<std::mutex> lock(mutex_);
    gateOpen_ = false;
}

void PlayerProbe::OpenAudioGate() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Changed under the mutex so that a callback between testing the flag and going to sleep
        // cannot miss the wake-up.
        gateOpen_ = true;
    }
    gateCv_.notify_all();
}

}  // namespace zavo::test
