// The player window as the desktop's media controls see it: CDlgPlayer's
// state handed to platform/system's MPRIS service, and the service's requests
// (play, pause, stop, next, seek, volume) carried out on the player. The host
// installs what Raise and Quit do.
#pragma once

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

#include "MprisPlayer.h"
#include "MprisService.h"

namespace zavo {

class CDlgPlayer;

// UI thread only. A child of the player: it goes with it.
class MprisPlayerAdapter : public QObject, public MprisPlayer {
public:
    // How often the player's state is compared with what the bus last heard.
    static constexpr int kPollMs = 500;
    // A seek of the player's own (its controls, the stored position) is
    // announced at its target. Otherwise a position further than this ahead
    // of where the running clock puts it, or behind where it last stood, is
    // announced as a jump; falling behind while buffering is not.
    static constexpr qint64 kJumpUs = 2'000'000;

    explicit MprisPlayerAdapter(CDlgPlayer* player,
                                const QDBusConnection& connection = QDBusConnection::sessionBus());

    // Takes the bus name; false without a bus or when the name is taken (the
    // player works on without).
    bool Start();
    MprisService& Service() { return service_; }
    void SetRaiseHook(std::function<void()> raise) { service_.SetRaiseHook(std::move(raise)); }
    void SetQuitHook(std::function<void()> quit) { service_.SetQuitHook(std::move(quit)); }

    // MprisPlayer
    MprisState State() const override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    void Next() override;
    void SeekTo(qint64 positionUs) override;
    void SetVolume(double volume) override;

private:
    void Poll();

    CDlgPlayer* player_;
    MprisService service_;
    QTimer poll_;
    // Where the position stood at the last poll, and since when.
    qint64 lastPositionUs_ = 0;
    unsigned lastSeekCount_ = 0;  // the session's seeks already announced
    // After an announced seek, polls left before the old position counts again.
    static constexpr int kSettlingPolls = 10;
    int settlingPolls_ = 0;
    qint64 seekTargetUs_ = 0;
    quint64 lastTrack_ = 0;
    QElapsedTimer sinceLast_;
};

}  // namespace zavo
