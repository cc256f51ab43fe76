/*
 * Turns each call the session makes into one line of text in a log that the engine and the view
 * share, so the order of calls across both can be checked. The fakes act out very little: the
 * engine changes its state on a start, a stop and a pause, and the view remembers its panes and
 * timers. Times, the return to playing and timer ticks come from the test. The exact wording
 * matters, because the tests compare whole lines.
 */
#include "PlaybackFakes.h"

#include <cstdio>

#include "FilmListMessages.h"
#include "MainWindowMessages.h"
#include "PlayRecords.h"

namespace zavo::test {

int FakeEngine::Start(const std::string& address, bool cacheHttp, std::uint32_t generation) {
    log_->push_back(std::string(cacheHttp ? "engine start-cache " : "engine start ") + address);
    starts.push_back(generation);
    // The test overwrites this value to move the engine on.
    state = 6;
    return 1;
}

int FakeEngine::Stop() {
    log_->push_back("engine stop");
    // The hook runs before the state changes, so a callback still in flight sees the engine as it
    // was before the stop.
    if (onStop)
        onStop();
    state = 1;
    return 1;
}

int FakeEngine::Pause(int pause) {
    log_->push_back("engine pause " + std::to_string(pause));
    // A resume is logged but leaves the state alone; the test sets what follows.
    if (pause)
        state = 3;
    return 1;
}

int FakeEngine::SeekTime(int ms) {
    // The current time does not move, so repeated relative seeks start from the same place.
    log_->push_back("engine seek " + std::to_string(ms));
    return 1;
}

int FakeEngine::GetCacheInfo(float* s, int* l, int* t) {
    *s = speed;
    *l = loaded;
    *t = total;
    return 1;
}

int FakeEngine::SetColor(int brightness, int contrast, int saturation) {
    log_->push_back("engine color " + std::to_string(brightness) + " " + std::to_string(contrast) +
                    " " + std::to_string(saturation));
    return 1;
}

const char* FakeView::PaneName(PlayerPane pane) {
    // There is no default case, so a compiler that checks enum switches can point out a pane added
    // without a name.
    switch (pane) {
        case PlayerPane::Carousel:
            return "carousel";
        case PlayerPane::EndPanel:
            return "end-panel";
        case PlayerPane::Failure:
            return "failure";
        case PlayerPane::Buffering:
            return "buffering";
        case PlayerPane::ControlBar:
            return "control-bar";
        case PlayerPane::ExtendLeft:
            return "extend-left";
        case PlayerPane::ExtendRight:
            return "extend-right";
        case PlayerPane::InfoBar:
            return "info-bar";
        case PlayerPane::TitleBar:
            return "title-bar";
        case PlayerPane::Advertisement:
            return "ad";
        case PlayerPane::PauseOverlay:
            return "pause-overlay";
        case PlayerPane::NextEpisode:
            return "next-episode";
        case PlayerPane::TimeText:
            return "time-text";
    }
    return "?";
}

void FakeView::ShowPane(PlayerPane pane, bool show) {
    // Only changes are recorded: hiding a hidden pane is no event.
    if (show == IsPaneVisible(pane))
        return;
    if (show)
        shown_.insert(pane);
    else
        shown_.erase(pane);
    Log(std::string(show ? "show " : "hide ") + PaneName(pane));
}

void FakeView::SetPlayButtonPause(bool pauseImage) {
    pauseImage_ = pauseImage;
    // Logged on each call, even if the image stays the same, unlike a pane.
    Log(pauseImage ? "button pause-image" : "button play-image");
}

void FakeView::SetSeekPositions(int played, int buffered) {
    Log("seek " + std::to_string(played) + "/" + std::to_string(buffered));
}

void FakeView::PlaceVideo(const VideoRect& r) {
    Log("place " + std::to_string(r.left) + "," + std::to_string(r.top) + " " +
        std::to_string(r.width) + "x" + std::to_string(r.height));
}

void FakeView::SetRenderRatio(double ratio) {
    char text[32];
    std::snprintf(text, sizeof text, "ratio %.4f", ratio);
    Log(text);
}

void FakeView::StartPreroll() {
    adPlayed = false;  // the advertisement window clears its flag as it starts
    Log("ad start");
}

LParam FakeView::SendToMain(unsigned message, WParam w, LParam l) {
    std::string line = "main " + std::to_string(message - zavo::WM_USER) + " ";
    // For this message the parameter points to text, which is copied into the log during the call,
    // as the sender may release it afterwards.
    if (message == UM_COUNTER_CALL)
        line += std::string("'") + PointerFrom<const char>(w) + "' ";
    else
        line += std::to_string(w) + " ";
    Log(line + std::to_string(l));
    return 0;
}

void FakeView::PostToMain(unsigned message, WParam w, LParam l) {
    Log("post main " + std::to_string(message - zavo::WM_USER) + " " + std::to_string(w) + " " +
        std::to_string(l));
}

LParam FakeView::SendToLibrary(unsigned message, WParam w, LParam l) {
    std::string line = "library " + std::to_string(message - kFilmListUserBase);
    if (message == UM_PLAYLIST_RESUME) {
        // The record is read while the call lasts, and its position is kept so that a test can
        // check it without taking a log line apart.
        storedMemorytime = PointerFrom<const PlayItem>(w)->memorytime;
        line += " memorytime " + std::to_string(storedMemorytime);
    } else {
        line += " " + std::to_string(w);
    }
    Log(line + " " + std::to_string(l));
    return 0;
}

void FakeView::SettingsCommand(WParam command, LParam) {
    Log("settings " + std::to_string(command));
}

void FakeView::SetTimer(int id, int ms) {
    // Nothing ever fires from here: a test calls OnTimer itself. Setting a running timer again
    // replaces its interval.
    timers_[id] = ms;
    Log("timer " + std::to_string(id) + " " + std::to_string(ms));
}

void FakeView::KillTimer(int id) {
    // Stopping a timer that is not running leaves no line, as with hiding a hidden pane.
    if (timers_.erase(id))
        Log("kill-timer " + std::to_string(id));
}

}  // namespace zavo::test
