// A scripted engine and a recording view for the playback session: the test
// sets the engine's state and times, sends ticks and input, and compares what
// the session did as a sequence of short texts.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "PlaybackEngine.h"
#include "PlayerView.h"

namespace zavo::test {

class FakeEngine : public PlaybackEngine {
public:
    explicit FakeEngine(std::vector<std::string>* log) : log_(log) {}

    int Start(const std::string& address, bool cacheHttp, std::uint32_t generation) override;
    int Stop() override;
    int Pause(int pause) override;
    int SeekTime(int ms) override;
    int GetState() override { return state; }
    int GetAllTime() override { return all; }
    int GetCurTime() override { return cur; }
    int GetCacheTime() override { return cached; }
    int GetCacheInfo(float* s, int* l, int* t) override;
    int SetColor(int brightness, int contrast, int saturation) override;
    void ReleaseAudio() override { log_->push_back("engine release-audio"); }

    int state = 0;
    int all = 0, cur = 0, cached = 0;
    // Runs inside Stop: a callback of the stopped start still in flight,
    // which Stop waits for.
    std::function<void()> onStop;
    // The generation each start was given, in order; 0 before the first.
    std::vector<std::uint32_t> starts;
    std::uint32_t LastStart() const { return starts.empty() ? 0 : starts.back(); }
    float speed = -1;
    int loaded = 0, total = 0;

private:
    std::vector<std::string>* log_;
};

class FakeView : public PlayerView {
public:
    explicit FakeView(std::vector<std::string>* log) : log_(log) {}

    void ShowPane(PlayerPane pane, bool show) override;
    bool IsPaneVisible(PlayerPane pane) const override { return shown_.count(pane) != 0; }
    bool IsPlayerVisible() const override { return playerVisible; }
    bool IsPlayerActive() const override { return playerActive; }
    void SetPlayButtonPause(bool pauseImage) override;
    bool PlayButtonShowsPause() const override { return pauseImage_; }
    int SeekRange() const override { return 1000; }
    bool IsSeekDragging() const override { return dragging; }
    void SetSeekPositions(int played, int buffered) override;
    void SetSeekActive(bool active) override { seekActive = active; }
    bool IsSeekActive() const override { return seekActive; }
    void SetTimeText(const std::string& utf8) override { Log("time " + utf8); }
    void SetStatusText(const std::string& utf8) override { Log("status '" + utf8 + "'"); }
    void SetTitle(const std::string& gbk) override { Log("title '" + gbk + "'"); }
    void SetInfoText(const std::string& utf8) override { Log("info " + utf8); }
    void ClearVideo() override { Log("clear-video"); }
    void PlaceVideo(const VideoRect& r) override;
    void SetRenderRatio(double ratio) override;
    VideoRect ClientRect() const override { return client; }
    void Repaint() override { Log("repaint"); }
    void StartPreroll() override;
    void StopPreroll() override { Log("ad stop"); }
    void PausePreroll() override { Log("ad pause"); }
    void ResetPreroll() override { Log("ad reset"); }
    bool PrerollPlayed() const override { return adPlayed; }
    LParam SendToMain(unsigned message, WParam w, LParam l) override;
    void PostToMain(unsigned message, WParam w, LParam l) override;
    LParam SendToLibrary(unsigned message, WParam w, LParam l) override;
    bool MainPanelOpen() const override { return panelOpen; }
    bool LeftPanelOpen() const override { return panelOpen; }
    bool RightPanelOpen() const override { return false; }
    bool PointerOverBars() const override { return pointerOverBars; }
    void UpdateCursor(bool show) override { Log(show ? "cursor shown" : "cursor hidden"); }
    void SettingsCommand(WParam command, LParam) override;
    void StepVolume(bool up) override { Log(up ? "volume up" : "volume down"); }
    ChosenFile ChooseFile() override { return chosenFile; }
    void ShowNotice(const std::string& utf8) override { Log("notice " + utf8); }
    void SetTimer(int id, int ms) override;
    void KillTimer(int id) override;
    std::int64_t NowMs() const override { return now; }
    void SetInhibit(bool inhibit) override { Log(inhibit ? "inhibit on" : "inhibit off"); }
    void HandVideoToEndPanel(const PlayItem& video) override {
        endPanelVideos.push_back(video.id);
    }

    bool TimerRunning(int id) const { return timers_.count(id) != 0; }
    static const char* PaneName(PlayerPane pane);

    bool playerVisible = true;
    bool playerActive = true;
    bool dragging = false;
    bool seekActive = false;
    bool adPlayed = true;  // the advertisement window starts with its played flag set
    bool panelOpen = true;
    bool pointerOverBars = false;
    ChosenFile chosenFile;
    std::int64_t now = 1000000;
    VideoRect client{0, 0, 640, 480};
    // The resume position of the last record the library panel received.
    int storedMemorytime = -1;
    // The ids of the videos handed to the end-of-play panel, in order.
    std::vector<std::string> endPanelVideos;

private:
    void Log(const std::string& line) { log_->push_back(line); }

    std::vector<std::string>* log_;
    std::set<PlayerPane> shown_;
    std::map<int, int> timers_;
    bool pauseImage_ = false;
};

}  // namespace zavo::test
