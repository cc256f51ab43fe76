// The player on the session bus as org.mpris.MediaPlayer2.ZavoTV, so media
// keys and the desktop's player applets work: org.mpris.MediaPlayer2 (Raise,
// Quit) and org.mpris.MediaPlayer2.Player (status, metadata, position,
// transport, seeking for on-demand media only, volume). Without a session bus
// nothing is offered and nothing fails.
#pragma once

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QVariantMap>
#include <functional>

#include "MprisPlayer.h"

namespace zavo {

class MprisPlayerAdaptor;

// UI thread only.
class MprisService : public QObject {
    Q_OBJECT
public:
    // player must outlive the service.
    explicit MprisService(MprisPlayer* player, QObject* parent = nullptr,
                          const QDBusConnection& connection = QDBusConnection::sessionBus());
    ~MprisService() override;

    // Takes the bus name and offers the object; false without a bus or when
    // the name is taken.
    bool Start();
    bool Started() const { return started_; }

    // Installed by the main window; without a hook CanRaise/CanQuit are false.
    void SetRaiseHook(std::function<void()> raise) { raise_ = std::move(raise); }
    void SetQuitHook(std::function<void()> quit) { quit_ = std::move(quit); }

    // The player calls this after any change of its state: changed properties
    // are announced with PropertiesChanged (the running position is not).
    void Changed();
    // The player calls this when the position jumped other than by a seek
    // asked over the bus (those announce themselves): a Seeked signal.
    void Jumped();
    // The same, at a known position (a seek's target, when the programme may
    // already have moved on or ended).
    void Jumped(qint64 positionUs);

    // Called by the bus interfaces.
    MprisPlayer* Player() const { return player_; }
    bool CanRaise() const { return static_cast<bool>(raise_); }
    bool CanQuit() const { return static_cast<bool>(quit_); }
    void Raise();
    void Quit();
    QString PlaybackStatus() const;
    QVariantMap Metadata() const;
    bool CanSeek() const;
    void PlayPause();
    void Seek(qint64 offsetUs);
    void SetPosition(const QDBusObjectPath& track, qint64 positionUs);

    static QDBusObjectPath TrackPath(quint64 track);

private:
    void SeekClamped(qint64 positionUs);
    void Announce(const QString& interface, const QVariantMap& changed);

    MprisPlayer* player_;
    QDBusConnection connection_;
    bool started_ = false;
    std::function<void()> raise_;
    std::function<void()> quit_;
    MprisState last_;
    MprisPlayerAdaptor* playerAdaptor_;
};

}  // namespace zavo
