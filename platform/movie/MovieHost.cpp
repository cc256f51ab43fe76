#include "MovieHost.h"

#include <QPointer>
#include <QVBoxLayout>

#include "InvokeRequest.h"
#include "MovieName.h"
#include "ServiceSettings.h"

namespace zavo {

MovieHost::MovieHost(QWidget* parent, const QString& moduleFolder)
    : QWidget(parent),
      moduleFolder_(moduleFolder.isEmpty() ? BridgeOriginPolicy::ProgramFolder() : moduleFolder) {
    view_ = new WebView(
        BridgeOriginPolicy(QString::fromStdString(Settings().portalHost), moduleFolder_), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    view_->AddExternalMethod(QStringLiteral("FSCommand"), {BridgeArgKind::Text, BridgeArgKind::Text},
                             [this](const std::vector<BridgeArgument>& args) {
                                 const QString command = args[0].wide;
                                 const QString argument = args[1].wide;
                                 // A handler may end this movie (a pre-roll that is
                                 // reset when it quits): nothing of it is touched after.
                                 const QPointer<MovieHost> self(this);
                                 const CommandHandler handler = onCommand_;
                                 if (handler) handler(command, argument);
                                 if (self) emit self->fsCommand(command, argument);
                             });
    connect(view_, &WebView::loadFinished, this, [this](bool ok) {
        loaded_ = ok;
        if (ok && playRequested_) {
            view_->CallFunction(QStringLiteral("moviePlay"), QStringList(), [](const ScriptCallResult&) {});
        }
        std::vector<QueuedCall> calls = std::move(queued_);
        queued_.clear();
        for (QueuedCall& call : calls) {
            if (ok) {
                RunCall(std::move(call));
            } else if (call.done) {
                call.done(false, QString());
            }
        }
        emit movieLoaded(ok);
    });
}

bool MovieHost::LoadMovie(int, const QString& name) {
    const QUrl url = MovieDocumentUrl(name, moduleFolder_);
    if (!url.isValid() || url.isEmpty()) return false;
    // The program chose this movie (a local file or the ad vendor's player of
    // the settings), so the movie's own origin may send commands; the origins
    // of earlier movies may not any more.
    view_->OriginPolicy().ForgetTrustedOrigins();
    view_->OriginPolicy().TrustOrigin(url);
    std::vector<QueuedCall> dropped = std::move(queued_);
    queued_.clear();
    for (QueuedCall& call : dropped) {
        if (call.done) call.done(false, QString());
    }
    loaded_ = false;
    playRequested_ = false;
    movieUrl_ = url;
    loadPending_ = false;
    if (loadWhenShown_ && !isVisible()) {
        // A shown view starts a render process even with no document: the
        // view stays hidden until its movie loads.
        loadPending_ = true;
        view_->hide();
        return true;
    }
    return StartLoad();
}

bool MovieHost::StartLoad() {
    loadPending_ = false;
    view_->show();
    if (!view_->Navigate(movieUrl_.toString())) {
        // Nothing will load: calls waiting for it hear so now.
        std::vector<QueuedCall> calls = std::move(queued_);
        queued_.clear();
        for (QueuedCall& call : calls) {
            if (call.done) call.done(false, QString());
        }
        return false;
    }
    emit loadStarted();
    return true;
}

void MovieHost::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (loadPending_) StartLoad();
}

void MovieHost::Play() {
    playRequested_ = true;
    if (loaded_) view_->CallFunction(QStringLiteral("moviePlay"), QStringList(), [](const ScriptCallResult&) {});
}

bool MovieHost::CallFunction(const QString& request, ResultHandler done) {
    InvokeRequest parsed;
    if (movieUrl_.isEmpty() || !ParseInvokeRequest(request, &parsed)) return false;
    QueuedCall call{parsed.name, parsed.arguments, std::move(done)};
    if (!loaded_) {
        queued_.push_back(std::move(call));
        // A call needs the movie, shown or not.
        if (loadPending_) StartLoad();
        return true;
    }
    RunCall(std::move(call));
    return true;
}

void MovieHost::RunCall(QueuedCall call) {
    ResultHandler done = std::move(call.done);
    view_->CallFunctionWithValues(call.name, call.arguments, [done](const ScriptCallResult& result) {
        if (!done) return;
        if (result.status == ScriptCallResult::Status::Ok) {
            done(true, InvokeResultXml(result.value));
        } else {
            done(false, QString());
        }
    });
}

}  // namespace zavo
