#include "CDlgUpdater.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <chrono>
#include <cstdio>

#include "BoundedCopy.h"
#include "COwnProgressCtrl.h"
#include "CPictureButton.h"
#include "DebugLog.h"
#include "Painting.h"
#include "ProgramEnvironment.h"
#include "ServiceSettings.h"
#include "ShellOpen.h"
#include "SkinImage.h"
#include "StaticText.h"
#include "UpdaterMessages.h"

using zavo::UpdateDecision;
using zavo::UpdateState;

namespace {

constexpr int kWidth = 500;
constexpr int kHeight = 200;
constexpr int kCaptionHeight = 40;  // presses above this line move the window
constexpr int kProgressTimerMs = 10;
const QColor kStatusColor(170, 170, 170);
const QColor kProgressBackground(25, 25, 25);
constexpr char kDownloadPagePath[] = "/zhuanti/zavotv/index.html";
constexpr char kFeedbackPath[] = "/member/index.php/Feel/feedback";

}  // namespace

CDlgUpdater::Options CDlgUpdater::DefaultOptions(const zavo::UpdaterCommandLine& line) {
    Options o;
    o.line = line;
    o.check = zavo::DefaultUpdateCheckConfig();
    o.download = zavo::DefaultInstallerDownloadConfig();
    o.moduleFolder = zavo::ModuleFolderPath();
    o.portalHost = zavo::Settings().portalHost;
    return o;
}

CDlgUpdater::CDlgUpdater(Options options) : zavo::Dialog(nullptr, Kind::TopLevel), options_(std::move(options)) {
    setWindowTitle(QStringLiteral("ZavoVEZiRovozo"));
    On(zavo::UM_DOWNLOAD_DONE, [this](zavo::WParam w, zavo::LParam) { OnDownloadDone(w); });
    On(zavo::UM_CHECK_DONE, [this] { OnCheckDone(); });
    OnTimer(zavo::kProgressTimer, [this] { OnProgressTimer(); });
    OnCommand(zavo::kIdOk, [this] { OnOk(); });
    OnCommand(zavo::kIdCancel, [this] { OnCancel(); });
    OnCommand(zavo::kIdClose, [this] { CloseUpdater(); });
    OnCommand(zavo::kIdDownloadPage, [this] { OpenPageAndClose(kDownloadPagePath); });
    OnCommand(zavo::kIdFeedback, [this] { OpenPageAndClose(kFeedbackPath); });
    On(zavo::WM_LBUTTONDOWN, [this](zavo::WParam, zavo::LParam l) {
        if (zavo::YFromLParam(l) < kCaptionHeight) BeginCaptionDrag();
    });
    On(zavo::WM_KEYDOWN, [this](zavo::WParam key, zavo::LParam) {
        if (static_cast<int>(key) == zavo::VK_ESCAPE) CloseUpdater();
    });
    On(zavo::WM_CLOSE, [this] { CloseUpdater(); });
}

CDlgUpdater::~CDlgUpdater() {
    AbortDownload();
    if (download_.joinable()) download_.join();
}

void CDlgUpdater::AbortDownload() {
    {
        std::lock_guard<std::mutex> hold(lock_);  // so the hand-over wait cannot miss it
        abort_ = true;
    }
    wake_.notify_all();
}

QImage CDlgUpdater::Skin(const char* name) const {
    QImage image;
    zavo::LoadSkinImage(options_.moduleFolder + "/skin/update/" + QString::fromUtf8(name), image);
    return image;
}

void CDlgUpdater::OnInitDialog() {
    resize(kWidth, kHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(kWidth / 2, kHeight / 2));
    }
    background_ = Skin("升级背景.png");
    separator_ = Skin("分割线.png");
    upToDate_ = Skin("无需更新.png");
    newVersion_ = Skin("发现新版本.png");
    failed_ = Skin("升级失败.png");
    advice_ = Skin("建议.png");
    CreateControls();
    state_ = UpdateState::kInitial;
    SetTimer(zavo::kProgressTimer, kProgressTimerMs);
    progress_ = 0.0;
    RunUpdateCheck();
}

void CDlgUpdater::CreateControls() {
    auto button = [this](int id, const char* image, QRect place, bool shown) {
        auto* b = new CPictureButton(this, id);
        SetAllStateImages(Skin(image), b);
        b->MoveWindow(place);
        b->ShowWindow(shown);
        return b;
    };
    const int w = kWidth;
    const int h = kHeight;
    close_ = button(zavo::kIdClose, "关闭_hover.png", {w - 32, 3, 24, 21}, true);
    ok_ = button(zavo::kIdOk, "确定.png", {w - 187, h - 46, 76, 31}, false);
    cancel_ = button(zavo::kIdCancel, "取消.png", {w - 96, h - 46, 76, 31}, false);
    downloadPage_ = button(zavo::kIdDownloadPage, "点击下载.png", {280, 110, 54, 22}, false);
    feedback_ = button(zavo::kIdFeedback, "在线问题反馈.png", {53, 140, 79, 12}, false);

    status_ = new zavo::StaticText(this, zavo::kIdStatusText, kStatusColor, zavo::SkinFont("宋体", 12));
    status_->MoveWindow(50, 70, 400, 20);
    status_->ShowWindow(false);

    progressBar_ = new COwnProgressCtrl(this, zavo::kIdProgress);
    progressBar_->MoveWindow(50, 100, 400, 30);
    progressBar_->SetImages(Skin("进度背景.png"), Skin("当前进度.png"));
    progressBar_->SetDrawWidth(400);
    progressBar_->SetRange(0, 100);
    progressBar_->SetBackgroundBrush(kProgressBackground);
    progressBar_->SetProgressPos(0);
    progressBar_->ShowWindow(false);
}

void CDlgUpdater::RunUpdateCheck() {
    if (checking_) return;
    checking_ = true;
    check_ = std::make_shared<CheckResult>();
    std::thread([result = check_, line = options_.line, config = options_.check, self = Handle()] {
        UpdateDecision d = zavo::DecideUpdate(line, config);
        {
            std::lock_guard<std::mutex> hold(result->lock);
            result->decision = d;
            result->done = true;
        }
        zavo::PostMessage(self, zavo::UM_CHECK_DONE);
    }).detach();
}

void CDlgUpdater::OnCheckDone() {
    if (!check_) return;
    UpdateDecision d;
    {
        std::lock_guard<std::mutex> hold(check_->lock);
        if (!check_->done) return;
        d = check_->decision;
    }
    check_.reset();
    checking_ = false;
    if (closed_) return;  // closed while the request ran: nothing more to do
    ApplyDecision(d);
}

void CDlgUpdater::ApplyDecision(const UpdateDecision& d) {
    zavo::CopyText(statusText_, d.statusText);
    zavo::CopyText(source_, d.source);
    zavo::CopyText(version_, d.version);
    switch (d.action) {
    case UpdateDecision::Action::kClose:
        CloseUpdater();
        break;
    case UpdateDecision::Action::kShowState:
        ShowUpdateState(d.state);
        break;
    case UpdateDecision::Action::kStartDownload:
        StartDownload();
        break;
    case UpdateDecision::Action::kOpenLocalFile:
        hide();
        zavo::ShellOpenFile(QString::fromLocal8Bit(source_));
        CloseUpdater();
        break;
    }
}

void CDlgUpdater::ShowUpdateState(UpdateState state) {
    if (!isVisible()) show();
    state_ = state;
    update();
    const int w = width();
    const int h = height();
    switch (state) {
    case UpdateState::kUpToDate:
        ok_->MoveWindow(w - 96, h - 46, 76, 31);
        ok_->ShowWindow(true);
        break;
    case UpdateState::kNewVersion:
        ok_->MoveWindow(w - 187, h - 46, 76, 31);
        ok_->ShowWindow(true);
        cancel_->ShowWindow(true);
        break;
    case UpdateState::kDownloading:
        ok_->ShowWindow(false);
        cancel_->ShowWindow(false);
        progressBar_->ShowWindow(true);
        status_->ShowWindow(true);
        progressBar_->SetProgressPos(0);
        break;
    case UpdateState::kFailed:
        progressBar_->ShowWindow(false);
        status_->ShowWindow(false);
        downloadPage_->ShowWindow(true);
        feedback_->ShowWindow(true);
        break;
    case UpdateState::kInitial:
        break;
    }
}

void CDlgUpdater::OnPaint(QPainter& painter, const QRegion&) {
    // Every repaint draws the current state again, so it survives being covered.
    zavo::DrawImage(painter, {0, 0}, background_);
    const QPoint message(50, 70);
    const QPoint separator(21, height() - 56);
    switch (state_) {
    case UpdateState::kUpToDate:
        zavo::DrawImage(painter, message, upToDate_);
        zavo::DrawImage(painter, separator, separator_);
        break;
    case UpdateState::kNewVersion:
        zavo::DrawImage(painter, message, newVersion_);
        zavo::DrawImage(painter, separator, separator_);
        break;
    case UpdateState::kFailed:
        zavo::DrawImage(painter, message, failed_);
        zavo::DrawImage(painter, {50, 110}, advice_);
        break;
    case UpdateState::kDownloading:
    case UpdateState::kInitial:
        break;
    }
}

void CDlgUpdater::StartDownload() {
    if (downloadStarted_) return;
    if (!isVisible()) show();
    // The version floor: without "-test_update" only a newer version is ever installed.
    if (!zavo::MayInstall(version_, options_.line.testUpdate)) {
        ShowUpdateState(UpdateState::kFailed);
        return;
    }
    downloadStarted_ = true;
    progress_ = 0.0;
    ShowUpdateState(UpdateState::kDownloading);
    download_ = std::thread(&CDlgUpdater::DownloadThread, this, Handle(), std::string(source_), std::string(version_),
                            options_.download,
                            options_.handOverDelayMs);
}

void CDlgUpdater::DownloadThread(zavo::WindowHandle self, std::string url, std::string version,
                                 zavo::InstallerDownloadConfig config, int handOverDelayMs) {
    zavo::InstallerDownload download(std::move(config));
    const auto outcome = download.DownloadInstaller(url.c_str(), version, &progress_, &abort_);
    if (outcome == zavo::InstallerDownload::Outcome::kAborted) return;
    if (outcome != zavo::InstallerDownload::Outcome::kVerified) {
        zavo::PostMessage(self, zavo::UM_DOWNLOAD_DONE, 0);
        return;
    }
    std::unique_lock<std::mutex> hold(lock_);
    installer_ = download.TakeInstaller();
    // Let the window show 100 % before it hands over; closing ends the wait.
    if (wake_.wait_for(hold, std::chrono::milliseconds(handOverDelayMs), [this] { return abort_.load(); })) return;
    hold.unlock();
    zavo::PostMessage(self, zavo::UM_DOWNLOAD_DONE, 1);
}

void CDlgUpdater::OnDownloadDone(zavo::WParam verified) {
    if (closed_) return;
    std::unique_ptr<zavo::VerifiedInstaller> installer;
    {
        std::lock_guard<std::mutex> hold(lock_);
        installer = std::move(installer_);
    }
    if (!verified || !installer) {
        zavo::DebugLog("updater: installer from %s refused", source_);
        ShowUpdateState(UpdateState::kFailed);
        return;
    }
    // What the installer then does is its own business; a file that changed
    // since it was verified, or that cannot start, is deleted, never run.
    if (!installer->Start()) {
        zavo::DebugLog("updater: installer %s changed or could not start; deleted", installer->Path().c_str());
        installer->Discard();
        ShowUpdateState(UpdateState::kFailed);
        return;
    }
    hide();
    CloseUpdater();
}

void CDlgUpdater::OnProgressTimer() {
    if (state_ != UpdateState::kDownloading) return;
    const int percent = static_cast<int>(progress_.load() * 100);
    progressBar_->SetProgressPos(percent);
    char percentText[16];
    std::snprintf(percentText, sizeof percentText, "(%d%%)", percent);
    // Padded to 100 characters so a shorter text covers a longer one.
    char line[zavo::kStatusTextSize + 128];
    std::snprintf(line, sizeof line, "%s%-100s", statusText_, percentText);
    status_->SetText(QString::fromUtf8(line));
}

QString CDlgUpdater::StatusText() const { return status_ ? status_->Text() : QString(); }

void CDlgUpdater::OnOk() {
    if (state_ == UpdateState::kUpToDate) {
        CloseUpdater();
    } else if (state_ == UpdateState::kNewVersion) {
        StartDownload();
    }
}

void CDlgUpdater::OnCancel() {
    if (state_ == UpdateState::kNewVersion) CloseUpdater();
}

void CDlgUpdater::OpenPageAndClose(const char* path) {
    zavo::ShellOpenUrl(QString::fromStdString("http://" + options_.portalHost + path));
    CloseUpdater();
}

void CDlgUpdater::CloseUpdater() {
    if (closed_) return;
    closed_ = true;
    KillTimer(zavo::kProgressTimer);
    AbortDownload();
    if (options_.closeUpdater) {
        options_.closeUpdater();
    } else {
        EndDialog(zavo::IDOK);
    }
}
