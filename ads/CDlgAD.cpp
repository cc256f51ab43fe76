#include "CDlgAD.h"

#include <memory>
#include <thread>

#include "CPictureButton.h"
#include "Messages.h"
#include "MovieHost.h"
#include "PlayerMessages.h"
#include "ProgramEnvironment.h"
#include "ResponseCache.h"
#include "SkinImage.h"
#include "WhichAd.h"

namespace zavo {

namespace {

constexpr int kIdCloseButton = 1002;
constexpr int kIdMovie = 1030;
constexpr const char* kLocalMovie = "skin/AFP.swf";
// The worker's answer: wParam 1 the vendor's player, 0 the local movie.
constexpr unsigned UM_AD_DECIDED = WM_USER + 121;

}  // namespace

CDlgAD::CDlgAD(QWidget* parent, const QString& vendorMovie, const std::string& apiHost)
    : Dialog(parent, Kind::Child, kIdPlayerAd), vendorMovie_(vendorMovie) {
    SetLayeredAlpha(230);
    SetBackgroundColor(QColor(255, 255, 255));
    SwallowKeys({VK_RETURN, VK_ESCAPE});
    close_ = new CPictureButton(this, kIdCloseButton);
    QImage closeImage;
    LoadSkinImage(SkinFile("skin/关闭.png"), closeImage);
    close_->SetAllStateImages(closeImage);
    close_->ShowWindow(false);
    OnCommand(kIdCloseButton, [this] { ShowWindow(false); });
    On(WM_SIZE, [this] { Layout(); });
    On(UM_AD_DECIDED, [this](WParam vendor, LParam) {
        decided_ = true;
        const QString chosen = vendor ? vendorMovie_ : QString::fromLatin1(kLocalMovie);
        if (chosen == movieName_)
            return;
        movieName_ = chosen;
        LoadChosenMovie();
    });

    // The local movie until the service has answered.
    movieName_ = QString::fromLatin1(kLocalMovie);
    CreateMovie();
    LoadChosenMovie();
    if (apiHost.empty()) {
        decided_ = true;
        return;
    }
    // A stalled host must not hold the window: the worker keeps only copies
    // and answers by handle (an answer to a window that died is dropped).
    char stamp[kStampSize] = {};
    MakeStamp(StampPrecision::Minute, stamp);
    const WindowHandle self = Handle();
    std::thread([self, apiHost, stampText = std::string(stamp)] {
        const PrerollMovie movie = FetchWhichAd(apiHost, stampText);
        zavo::PostMessage(self, UM_AD_DECIDED, movie == PrerollMovie::Vendor ? 1 : 0, 0);
    }).detach();
}

CDlgAD::~CDlgAD() = default;

void CDlgAD::CreateMovie() {
    // The pre-roll's page loads when a pre-roll first shows the window (or a
    // call needs it), not while the window waits hidden.
    movie_ = new MovieHost(this);
    movie_->SetLoadWhenShown(true);
    SetControlIdOf(movie_, kIdMovie);
    movie_->SetCommandHandler([this](const QString& command, const QString& argument) {
        OnMovieCommand(command, argument);
    });
    connect(movie_, &MovieHost::movieLoaded, this, [this](bool ok) {
        if (!ok) {
            // A movie that cannot load ends the pre-roll as its error does.
            loadFailed_ = true;
            startWhenLoaded_ = false;
            if (!played_)
                SendToParent(UM_PLAYER_AD_EVENT, kAdEventError, 0);
            return;
        }
        loadFailed_ = false;
        if (startWhenLoaded_) {
            startWhenLoaded_ = false;
            Invoke("playPreAD");
        }
    });
    movie_->lower();
    close_->raise();
    Layout();
    movie_->show();
}

void CDlgAD::LoadChosenMovie() {
    loadFailed_ = false;
    movie_->LoadMovie(0, movieName_);
    movie_->Play();
}

void CDlgAD::Layout() {
    const QRect r = GetClientRect();
    close_->MoveWindow(r.right() + 1 - 24, 0, 24, 19);
    if (movie_)
        movie_->setGeometry(r);
}

void CDlgAD::Invoke(const char* function) {
    lastInvoke_ = QStringLiteral("<invoke name=\"%1\" returntype=\"xml\"><arguments>")
                      .arg(QString::fromLatin1(function));
    if (seconds_ > 0 && QLatin1String(function) == QLatin1String("playPreAD"))
        lastInvoke_ += QStringLiteral("<number>%1</number>").arg(seconds_);
    lastInvoke_ += QStringLiteral("</arguments></invoke>");
    // The answer is not needed; a failing call changes nothing here.
    movie_->CallFunction(lastInvoke_);
}

void CDlgAD::StartPreroll() {
    played_ = false;
    ShowWindow(false);
    close_->ShowWindow(false);
    movie_->show();
    if (movie_->IsLoaded())
        Invoke("playPreAD");
    else if (loadFailed_)
        // The movie failed before this pre-roll: it ends at once, as the
        // movie's error would end it (posted: the player is amid its step).
        PostToParent(UM_PLAYER_AD_EVENT, kAdEventError, 0);
    else
        startWhenLoaded_ = true;  // runs once the movie has loaded
    ShowWindow(true);
}

void CDlgAD::StopPreroll() {
    startWhenLoaded_ = false;
    Invoke("stopHandler");
}

void CDlgAD::PausePreroll() {
    close_->ShowWindow(true);
    close_->raise();
    Invoke("pauseHandler");
}

void CDlgAD::ResetPreroll() {
    // The reset may come from inside one of the old movie's own commands, so
    // the old movie is retired now and deleted once that command has returned.
    if (movie_) {
        movie_->SetCommandHandler(nullptr);
        movie_->disconnect(this);
        movie_->hide();
        SetControlIdOf(movie_, 0);
        movie_->deleteLater();
    }
    movie_ = nullptr;
    CreateMovie();
    Invalidate();
    LoadChosenMovie();
}

void CDlgAD::OnMovieCommand(const QString& command, const QString&) {
    if (command == QLatin1String("adArror") || command == QLatin1String("quit")) {
        ShowWindow(false);
    } else if (command == QLatin1String("load_complete")) {
        SendToParent(UM_PLAYER_AD_EVENT, kAdEventLoaded, 0);
    } else if (command == QLatin1String("PreAdError")) {
        SendToParent(UM_PLAYER_AD_EVENT, kAdEventError, 0);
    } else if (command == QLatin1String("play")) {
        played_ = true;
        SendToParent(UM_PLAYER_AD_EVENT, kAdEventPlayed, 0);
    }
}

}  // namespace zavo
