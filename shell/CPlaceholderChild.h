// The stand-in for a child window of the main window that is not built yet: an empty black
// child with the child's control id that records what the main window asks of it, so the
// shell runs and its tests compare the sequence. One object serves any one of the ports.
#pragma once

#include <QString>
#include <QStringList>
#include <map>

#include "PanelPorts.h"
#include "PlayerPort.h"
#include "Window.h"

namespace zavo {

// UI thread only.
class CPlaceholderChild : public Window,
                          public PlayerPort,
                          public LibraryPanelPort,
                          public LiveGuidePort,
                          public PagePort,
                          public CounterPort {
    Q_OBJECT
public:
    CPlaceholderChild(QWidget* parent, int controlId);

    // Every request so far, in order ("PlayVideo 42", "Navigate http://...", "Pause").
    const QStringList& Calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }
    int Count(const QString& prefix) const;
    QString Last(const QString& prefix) const;  // the last call starting with prefix, or ""
    // Also appends every call, prefixed with the control id, to a log several stand-ins
    // share (the order across children); null stops it.
    void SetJournal(QStringList* journal) { journal_ = journal; }
    // The page tests can make a navigation fail.
    void SetLoadFailed(bool failed) { loadFailed_ = failed; }
    // A page still loading (Loaded false, LoadFailed false).
    void SetLoading(bool loading) { loading_ = loading; }

    // PlayerPort
    Window* PlayerWindow() override { return this; }
    void PlayChannel(const ChannelItem& channel) override;
    void PlayVideo(const PlayItem& video) override;
    int ItemKind() const override { return itemKind_; }
    void ShowOverlays(bool show) override;
    void HidePauseWindow() override;
    void SetPauseOverlayAllowed(bool allowed) override;
    void Pause() override;
    void Resume() override;
    bool IsPaused() const override { return paused_; }
    void SetMini(bool mini) override;
    bool IsFullScreen() const override { return fullScreen_; }
    void SetFullScreenFlag(bool on) { fullScreen_ = on; }
    void LeaveFullScreen() override;
    bool IsPartVisible(PlayerPart part) const override;
    void ShowPart(PlayerPart part, bool show) override;
    void ShowBanner(bool show) override;
    void SetToggleDirection(bool odd) override;
    void SetTopMostShown(bool topMost) override;
    void ShowEndPanel(bool show) override;
    void SeekBack() override;
    void SeekForward15() override;
    void VolumeUp() override;
    void VolumeDown() override;
    void StopForExit() override;
    // The record of the last PlayChannel / PlayVideo, by address: a test checks it is the
    // main window's copy, not the sender's record.
    const void* LastRecord() const { return lastRecord_; }

    // LibraryPanelPort
    Window* PanelWindow() override { return this; }
    void SetCurrentItem(const PlayItem& item) override;
    void SaveForExit() override;
    void StartDeferredLoads() override;
    void AddVideo(const PlayItem& video) override;
    void AddSeries(const std::string& id, const std::string& nameGbk,
                   const std::vector<PlayItem>& episodes) override;
    void Save() override;

    // LiveGuidePort
    Window* GuideWindow() override { return this; }
    void ReloadCategory(int index) override;

    // PagePort and CounterPort
    Window* PageWindow() override { return this; }
    Window* CounterWindow() override { return this; }
    bool Navigate(const QString& address) override;
    bool Loaded() const override { return navigated_ && !loadFailed_ && !loading_; }
    bool LoadFailed() const override { return loadFailed_; }
    void Reload() override;

private:
    void Record(const QString& call);

    QStringList calls_;
    QStringList* journal_ = nullptr;
    std::map<PlayerPart, bool> parts_;
    const void* lastRecord_ = nullptr;
    int itemKind_ = 0;
    bool paused_ = false;
    bool fullScreen_ = false;
    bool loadFailed_ = false;
    bool navigated_ = false;
    bool loading_ = false;
};

}  // namespace zavo
