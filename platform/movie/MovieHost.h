// The stand-in for the Flash control: loads an HTML5 movie, starts it, calls
// its functions with invoke requests and raises the commands the movie sends
// (window.external.FSCommand(command, argument)).
#pragma once

#include <functional>
#include <vector>

#include <QString>
#include <QUrl>
#include <QWidget>

#include "WebView.h"

namespace zavo {

class MovieHost : public QWidget {
    Q_OBJECT
public:
    using CommandHandler = std::function<void(const QString& command, const QString& argument)>;
    using ResultHandler = std::function<void(bool ok, const QString& resultXml)>;

    // moduleFolder resolves relative movie names and is the folder whose
    // files count as our own movies (the program's folder when empty,
    // BridgeOriginPolicy::ProgramFolder).
    explicit MovieHost(QWidget* parent = nullptr, const QString& moduleFolder = QString());

    // Loads a movie by path or address; the layer is kept for the caller's
    // sake, one movie shows at a time. ".swf" names map to our HTML5 files
    // (MovieName.h). False for an empty name or a refused address.
    bool LoadMovie(int layer, const QString& name);
    // With true, LoadMovie only notes the movie: its document loads when the
    // host is first shown or a function is called, so a movie that waits
    // hidden (a buffering film, a pre-roll) costs no page until it is needed.
    // Set before LoadMovie.
    void SetLoadWhenShown(bool when) { loadWhenShown_ = when; }
    // A movie is noted and its document not asked for yet.
    bool LoadPending() const { return loadPending_; }
    // Starts the movie: calls its moviePlay() once it has loaded.
    void Play();
    // Calls the movie's function as the invoke request names it. False when
    // the request is malformed or no movie was loaded. Calls made while the
    // movie is still loading are run, in order, when it has loaded. The answer
    // (the result as value text, or ok = false) comes later through done.
    bool CallFunction(const QString& request, ResultHandler done = {});

    // Raised on the UI thread for every command the movie sends.
    void SetCommandHandler(CommandHandler handler) { onCommand_ = std::move(handler); }

    QUrl MovieUrl() const { return movieUrl_; }
    bool IsLoaded() const { return loaded_; }
    WebView* View() const { return view_; }

signals:
    // Sent when the movie's document has been asked for (now or when it is
    // first needed).
    void loadStarted();
    void fsCommand(const QString& command, const QString& argument);
    void movieLoaded(bool ok);

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct QueuedCall {
        QString name;
        QJsonArray arguments;
        ResultHandler done;
    };
    void RunCall(QueuedCall call);
    bool StartLoad();

    WebView* view_ = nullptr;
    QString moduleFolder_;
    QUrl movieUrl_;
    bool loaded_ = false;
    bool playRequested_ = false;
    bool loadWhenShown_ = false;
    bool loadPending_ = false;
    std::vector<QueuedCall> queued_;  // calls made while the movie loads
    CommandHandler onCommand_;
};

}  // namespace zavo
