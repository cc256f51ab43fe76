// The playback session on the real engine (no window, no sound device):
// requests, seeks, pauses and stops in quick succession while the engine's
// threads deliver pictures; every report of an older request is dropped.
// Run under ThreadSanitizer as well (label tsan).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "AddressSigner.h"
#include "BoundedCopy.h"
#include "CPlayer.h"
#include "MediaSamples.h"
#include "MediaTypes.h"
#include "PlaybackEngine.h"
#include "PlaybackFakes.h"
#include "PlaybackSession.h"
#include "SourceResolver.h"

namespace zavo {
namespace {

// CPlayer behind the session's interface; first pictures are queued by the
// generation of their start for the test's "UI thread" to hand to the session.
class RealEngine : public PlaybackEngine {
public:
    RealEngine() {
        PlayerOptions options;
        player_.SetOptions(options);
    }
    int Start(const std::string& address, bool cacheHttp, std::uint32_t generation) override {
        // Pictures from now on belong to this start (CPlayer ends the previous
        // one before this one delivers anything).
        player_.Stop();
        started_.store(generation);
        if (cacheHttp)
            return player_.StartCacheHttp(address.c_str(), &OnVideo, this, &OnAudio, this, nullptr,
                                          nullptr, nullptr, nullptr);
        return player_.Start(address.c_str(), &OnVideo, this, &OnAudio, this, nullptr, nullptr,
                             nullptr, nullptr);
    }
    int Stop() override { return player_.Stop(); }
    int Pause(int pause) override { return player_.Pause(pause); }
    int SeekTime(int ms) override { return player_.SeekTime(ms); }
    int GetState() override { return player_.GetState(); }
    int GetAllTime() override { return player_.GetAllTime(); }
    int GetCurTime() override { return player_.GetCurTime(); }
    int GetCacheTime() override { return player_.GetCacheTime(); }
    int GetCacheInfo(float* s, int* l, int* t) override { return player_.GetCacheInfo(s, l, t); }
    int SetColor(int b, int c, int s) override { return player_.SetColor(b, c, s); }
    void ReleaseAudio() override {}

    // The first pictures reported so far, by the generation of their start.
    std::vector<std::uint32_t> TakeReports() {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<std::uint32_t> out;
        out.swap(reports_);
        return out;
    }

private:
    static void OnVideo(const std::uint8_t** planes, int, int, int*, void* ctx) {
        auto* self = static_cast<RealEngine*>(ctx);
        if (!planes)
            return;
        std::lock_guard<std::mutex> lock(self->mutex_);
        self->reports_.push_back(self->started_.load());
    }
    static void OnAudio(const std::uint8_t*, int, void*) {}

    CPlayer player_;
    std::atomic<std::uint32_t> started_{0};
    std::mutex mutex_;
    std::vector<std::uint32_t> reports_;
};

TEST(SessionEngineLoopTest, StartSeekStopLoopKeepsOnlyTheCurrentRequestsPictures) {
    const std::string film = test::SamplePath(test::Sample::kAvMp4);
    ASSERT_FALSE(film.empty());
    std::vector<std::string> log;
    test::FakeView view(&log);
    AddressSigner signer;
    SourceResolver resolver({&signer, nullptr, nullptr});
    RealEngine engine;
    PlaybackSession real(engine, resolver, view);
    PlaybackSession* session = &real;

    for (int round = 0; round < 12; ++round) {
        PlayItem video{};
        CopyText(video.id, "loop");
        CopyText(video.url, film.c_str());
        video.islocal = 1;
        ASSERT_TRUE(session->PlayVideo(video));
        std::this_thread::sleep_for(std::chrono::milliseconds(40 + 10 * (round % 4)));
        if (round % 3 == 0)
            session->SeekRelative(true);
        if (round % 4 == 1)
            session->SetPaused(true);
        session->OnTimer(kSessionTimerTick);
        for (std::uint32_t generation : engine.TakeReports())
            session->OnFirstPicture(generation, 320, 240);
        if (round % 2 == 1)
            session->StopPlayback(true, false);
    }
    session->StopPlayback(true, false);
    // Pictures of the stopped requests came after their stop: none counts now.
    const std::uint32_t now = session->Generation();
    for (std::uint32_t generation : engine.TakeReports()) {
        session->OnFirstPicture(generation, 320, 240);
        EXPECT_NE(generation, now);
    }
    EXPECT_FALSE(session->FirstPictureSeen());
    EXPECT_EQ(engine.GetState(), kPlayerStopped);
}

}  // namespace
}  // namespace zavo
