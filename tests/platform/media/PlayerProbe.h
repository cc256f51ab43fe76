// A test client of CPlayer: records what each callback received, plays the
// sound into a paced sink that behaves like a sound card (it blocks once
// about 100 ms are queued), and records the sequence of player states.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CPlayer.h"

namespace zavo::test {

class PlayerProbe {
public:
    struct Picture {
        int width = 0, height = 0, stride = 0;
        std::uint8_t r = 0, g = 0, b = 0;  // the first pixel
        std::int64_t atUs = 0;             // steady clock at delivery
        bool afterMark = false;            // delivered after Mark() returned
    };

    PlayerProbe();
    ~PlayerProbe();

    // Starts `url` on the player with all four callbacks pointing here.
    int Start(CPlayer& player, const std::string& url, bool cacheHttp = false);
    // The engine options that go with this probe (audio delay from the sink).
    PlayerOptions Options(bool untimed = false);

    // Records states of `player` every 5 ms until StopWatching.
    void Watch(CPlayer& player);
    void StopWatching();
    std::vector<int> States() const;
    // Waits until the player reports `state` (seen by the watcher or read
    // directly); false after `limit`.
    bool WaitState(CPlayer& player, int state, std::chrono::milliseconds limit);
    bool WaitFor(const std::function<bool()>& pred, std::chrono::milliseconds limit);

    // Everything delivered from now on counts as after the mark.
    void Mark();
    std::vector<Picture> Pictures() const;
    std::vector<Picture> Stills() const;
    std::int64_t AudioBytes() const;
    int AudioCalls() const;
    std::vector<std::uint32_t> FormatOffers() const;
    bool AnythingAfterMark() const;

    // The audio callback blocks while the gate is closed (back-pressure tests).
    void CloseAudioGate();
    void OpenAudioGate();
    // false: the audio callback returns at once, as a muted player's does.
    void SetBlockingSound(bool blocking) { paced_ = blocking; }
    // The answer of the format callback.
    void SetFormatAnswer(std::uint32_t answer) { formatAnswer_ = answer; }
    // Called from the video callback with the player (e.g. to seek from there).
    std::function<void()> onVideo;
    // Called from the audio callback before it plays the block.
    std::function<void()> onAudio;

private:
    static void OnVideo(const std::uint8_t** planes, int w, int h, int* strides, void* ctx);
    static void OnAudio(const std::uint8_t* pcm, int bytes, void* ctx);
    static std::uint32_t OnFormat(std::uint32_t format, void* ctx);
    static void OnPicture(Bitmap& bitmap, void* ctx);
    static int DelayMs(void* ctx);

    mutable std::mutex mutex_;
    std::condition_variable gateCv_;
    bool gateOpen_ = true;
    std::vector<Picture> pictures_;
    std::vector<Picture> stills_;
    std::vector<std::uint32_t> offers_;
    std::int64_t audioBytes_ = 0;
    int audioCalls_ = 0;
    bool marked_ = false;
    bool afterMark_ = false;
    std::atomic<std::uint32_t> formatAnswer_{0x32424752u};

    // The paced sink: sound "plays" at real time from the first block on.
    std::int64_t sinkStartUs_ = -1;    // guarded by mutex_
    std::int64_t sinkQueuedUs_ = 0;    // guarded by mutex_
    std::int64_t bytesPerSecond_ = 0;  // guarded by mutex_

    CPlayer* player_ = nullptr;      // set by Start
    std::atomic<bool> paced_{true};  // false for untimed runs

    std::thread watcher_;
    std::atomic<bool> watching_{false};
    CPlayer* watched_ = nullptr;
    std::vector<int> states_;  // guarded by mutex_
};

std::int64_t NowUs();
// Whether the recorded states hold `want` in this order (others may come between).
bool Contains(const std::vector<int>& seen, const std::vector<int>& want);
// The states as text, for failure messages.
std::string Show(const std::vector<int>& states);
// The bytes of a file, empty when it cannot be read.
std::string ReadBytes(const std::string& path);

}  // namespace zavo::test
