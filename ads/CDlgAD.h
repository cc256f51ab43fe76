// The pre-roll advertisement window (dialog 143), a translucent child of the
// player window hosting the advertisement movie. It asks the service once, on
// a worker, which movie to load (the vendor's player for AdType 1, else
// "skin/AFP.swf"); until the answer comes the local movie is the choice, and a
// pre-roll asked for before the movie loaded runs once it has. The movie's
// commands become the played flag and notices to the player window.
#pragma once

#include <QString>

#include "Dialog.h"
#include "PrerollPort.h"

class CPictureButton;

namespace zavo {

class MovieHost;
enum class PrerollMovie;

// UI thread only.
class CDlgAD : public Dialog, public PrerollPort {
    Q_OBJECT
public:
    // vendorMovie: the ad vendor's player URL; apiHost: the client API host
    // asked for WhichAdXml (empty: ask nobody, the local movie plays).
    CDlgAD(QWidget* parent, const QString& vendorMovie, const std::string& apiHost);
    ~CDlgAD() override;

    // PrerollPort: the playback session's four operations and the flag.
    Window* AdWindow() override { return this; }
    void StartPreroll() override;
    void StopPreroll() override;
    void PausePreroll() override;
    void ResetPreroll() override;
    bool Played() const override { return played_; }
    // The movie chosen (what ResetPreroll loads).
    QString MovieName() const { return movieName_; }
    bool Decided() const { return decided_; }
    // The chosen movie could not be loaded (until the next load).
    bool LoadFailed() const { return loadFailed_; }
    MovieHost* Movie() const { return movie_; }
    // Seconds the local movie's card runs ("" for its own default).
    void SetPrerollSeconds(int seconds) { seconds_ = seconds; }
    // The last invoke text sent to the movie (tests).
    const QString& LastInvoke() const { return lastInvoke_; }

    // The movie's command event.
    void OnMovieCommand(const QString& command, const QString& argument);

private:
    void CreateMovie();
    void LoadChosenMovie();
    void Invoke(const char* function);
    void Layout();

    QString vendorMovie_;
    QString movieName_;
    MovieHost* movie_ = nullptr;
    CPictureButton* close_ = nullptr;
    bool played_ = true;
    bool decided_ = false;
    bool startWhenLoaded_ = false;
    bool loadFailed_ = false;
    int seconds_ = 0;
    QString lastInvoke_;
};

}  // namespace zavo
