// The updater's only window: a borderless 500 x 200 skinned dialog that shows
// the outcome of the update check and the installer download, and hands the
// verified installer over to the shell.
#pragma once

#include <QImage>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "Dialog.h"
#include "InstallerDownload.h"
#include "UpdateCheck.h"
#include "UpdateState.h"
#include "UpdaterCommandLine.h"

class COwnProgressCtrl;
class CPictureButton;

namespace zavo {
class StaticText;
}

class CDlgUpdater : public zavo::Dialog {
    Q_OBJECT

public:
    struct Options {
        zavo::UpdaterCommandLine line;
        zavo::UpdateCheckConfig check;
        zavo::InstallerDownloadConfig download;
        QString moduleFolder;  // where "skin/update/" lies
        std::string portalHost;
        int handOverDelayMs = 1000;  // between verification and start, so 100 % is seen
        // Ends the updater; empty: end the modal run (or just hide before it).
        std::function<void()> closeUpdater;
    };

    // The settings of this process for line: client API host, folders, key, portal.
    static Options DefaultOptions(const zavo::UpdaterCommandLine& line);

    explicit CDlgUpdater(Options options);
    ~CDlgUpdater() override;  // ends a running download and waits for its thread

    // The window's initialisation: icon, size and place, images, controls, the
    // progress timer; then the update check is started.
    void OnInitDialog();

    // Shows the window, records state, repaints and arranges the controls.
    void ShowUpdateState(zavo::UpdateState state);
    // Starts the check on a thread of its own; the window keeps answering
    // while the version request runs and applies the decision when it comes.
    void RunUpdateCheck();

    // True from RunUpdateCheck until its decision has been applied (or dropped
    // because the updater closed meanwhile).
    bool Checking() const { return checking_; }
    zavo::UpdateState State() const { return state_; }
    bool Closed() const { return closed_; }
    double Progress() const { return progress_.load(); }
    QString StatusText() const;

protected:
    void OnPaint(QPainter& painter, const QRegion& dirty) override;

private:
    void CreateControls();
    void OnCheckDone();
    void ApplyDecision(const zavo::UpdateDecision& d);
    void StartDownload();
    // The download thread's body; it reaches the window only through its handle.
    void DownloadThread(zavo::WindowHandle self, std::string url, std::string version,
                        zavo::InstallerDownloadConfig config, int handOverDelayMs);
    void AbortDownload();
    void OnDownloadDone(zavo::WParam verified);
    void OnProgressTimer();
    void OnOk();
    void OnCancel();
    void OpenPageAndClose(const char* path);
    void CloseUpdater();
    QImage Skin(const char* name) const;

    Options options_;
    zavo::UpdateState state_ = zavo::UpdateState::kInitial;  // UI thread
    char statusText_[zavo::kStatusTextSize] = {};             // UI thread
    char source_[zavo::kSourceSize] = {};                     // UI thread
    char version_[zavo::kVersionFieldSize] = {};              // UI thread
    bool closed_ = false;
    bool downloadStarted_ = false;
    bool checking_ = false;  // UI thread

    // The check thread's answer. The thread is detached (a stalled request must
    // not hold up closing), so it shares only this with the window.
    struct CheckResult {
        std::mutex lock;
        bool done = false;                // guarded by lock
        zavo::UpdateDecision decision;    // guarded by lock
    };
    std::shared_ptr<CheckResult> check_;  // UI thread

    // Written by the download thread, read by the progress timer: one indivisible value.
    std::atomic<double> progress_{0.0};
    std::atomic<bool> abort_{false};  // set by the UI thread to end the download
    std::thread download_;
    std::mutex lock_;  // guards installer_ and wakes the hand-over wait
    std::condition_variable wake_;
    std::unique_ptr<zavo::VerifiedInstaller> installer_;  // guarded by lock_

    QImage background_, separator_, upToDate_, newVersion_, failed_, advice_;
    CPictureButton* ok_ = nullptr;
    CPictureButton* cancel_ = nullptr;
    CPictureButton* close_ = nullptr;
    CPictureButton* downloadPage_ = nullptr;
    CPictureButton* feedback_ = nullptr;
    zavo::StaticText* status_ = nullptr;
    COwnProgressCtrl* progressBar_ = nullptr;
};
