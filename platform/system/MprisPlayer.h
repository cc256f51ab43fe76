// What the desktop's media controls (MPRIS) see of the player and may ask of
// it. The player implements this; MprisService turns it into the session-bus
// interfaces, so the service is tested with a stand-in player.
#pragma once

#include <QString>
#include <QtGlobal>

namespace zavo {

struct MprisState {
    enum class Status { Stopped, Playing, Paused };
    Status status = Status::Stopped;
    // Changes whenever another programme or movie starts (0: nothing loaded).
    quint64 track = 0;
    QString title;
    // Live programmes have no length and cannot be sought.
    bool live = true;
    qint64 lengthUs = 0;
    qint64 positionUs = 0;
    double volume = 1.0;  // 0..1

    bool operator==(const MprisState&) const = default;
};

class MprisPlayer {
public:
    virtual ~MprisPlayer() = default;
    virtual MprisState State() const = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    // The player's "next programme" command.
    virtual void Next() = 0;
    // Only called for on-demand media; positionUs lies within 0..lengthUs.
    virtual void SeekTo(qint64 positionUs) = 0;
    virtual void SetVolume(double volume) = 0;
};

}  // namespace zavo
