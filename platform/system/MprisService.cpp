/*
 * Publishes the player's state on D-Bus and turns bus requests into player calls. The two adaptors
 * created in the constructor carry the interfaces; Start puts them on the bus. Requests read fresh
 * state from player_, while last_ keeps the state most recently compared, so Changed can send just
 * the differences. Changed and both Jumped overloads stay silent until Start has succeeded.
 */
#include "MprisService.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <algorithm>

#include "MprisPlayerAdaptor.h"
#include "MprisRootAdaptor.h"

namespace zavo {

namespace {

const char* const kBusName = "org.mpris.MediaPlayer2.ZavoTV";
const char* const kPath = "/org/mpris/MediaPlayer2";
const char* const kPlayerInterface = "org.mpris.MediaPlayer2.Player";

}  // namespace

MprisService::MprisService(MprisPlayer* player, QObject* parent, const QDBusConnection& connection)
    : QObject(parent), player_(player), connection_(connection) {
    // Adaptors must be children of the exported object: ExportAdaptors in Start looks for them
    // there, and the parent deletes them.
    new MprisRootAdaptor(this);
    playerAdaptor_ = new MprisPlayerAdaptor(this);
}

MprisService::~MprisService() {
    if (!started_)
        return;
    connection_.unregisterObject(QString::fromLatin1(kPath));
    connection_.unregisterService(QString::fromLatin1(kBusName));
}

bool MprisService::Start() {
    if (started_)
        return true;
    if (!connection_.isConnected())
        return false;
    // The object goes up before the name, so a client that reacts to the name appearing already
    // finds the object.
    if (!connection_.registerObject(QString::fromLatin1(kPath), this,
                                    QDBusConnection::ExportAdaptors))
        return false;
    if (!connection_.registerService(QString::fromLatin1(kBusName))) {
        // The name was not granted: withdraw the object, so a later Start can register it anew.
        connection_.unregisterObject(QString::fromLatin1(kPath));
        return false;
    }
    // Baseline for Changed. Position is zeroed here as it is there, or the first comparison would
    // see a difference that is only elapsed time.
    last_ = player_->State();
    last_.positionUs = 0;
    started_ = true;
    return true;
}

void MprisService::Raise() {
    if (raise_)
        raise_();
}

void MprisService::Quit() {
    if (quit_)
        quit_();
}

// D-Bus clients need an object path, not a number, as track id: track 7 becomes
// /org/zavotv/ZavoTV/track/7, and 0 means no track.
QDBusObjectPath MprisService::TrackPath(quint64 track) {
    if (track == 0)
        return QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
    return QDBusObjectPath(QStringLiteral("/org/zavotv/ZavoTV/track/") + QString::number(track));
}

QString MprisService::PlaybackStatus() const {
    switch (player_->State().status) {
        case MprisState::Status::Playing:
            return QStringLiteral("Playing");
        case MprisState::Status::Paused:
            return QStringLiteral("Paused");
        case MprisState::Status::Stopped:
            break;
    }
    return QStringLiteral("Stopped");
}

QVariantMap MprisService::Metadata() const {
    const MprisState state = player_->State();
    QVariantMap metadata;
    metadata.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(TrackPath(state.track)));
    if (state.track == 0)
        return metadata;
    if (!state.title.isEmpty())
        metadata.insert(QStringLiteral("xesam:title"), state.title);
    if (!state.live && state.lengthUs > 0)
        metadata.insert(QStringLiteral("mpris:length"), qlonglong(state.lengthUs));
    return metadata;
}

bool MprisService::CanSeek() const {
    const MprisState state = player_->State();
    return state.track != 0 && !state.live && state.lengthUs > 0;
}

void MprisService::PlayPause() {
    if (player_->State().status == MprisState::Status::Playing)
        player_->Pause();
    else
        player_->Play();
    Changed();
}

void MprisService::Seek(qint64 offsetUs) {
    if (!CanSeek())
        return;
    SeekClamped(player_->State().positionUs + offsetUs);
}

void MprisService::SetPosition(const QDBusObjectPath& track, qint64 positionUs) {
    // A request for a track that is no longer current, or outside the
    // movie, is ignored.
    if (!CanSeek() || track != TrackPath(player_->State().track))
        return;
    // Out of range is dropped here, whereas Seek clamps: in a 60 s movie at 55 s, Seek by +10 s
    // lands on 60 s, but SetPosition to 65 s does nothing.
    if (positionUs < 0 || positionUs > player_->State().lengthUs)
        return;
    SeekClamped(positionUs);
}

// Callers check CanSeek first, so lengthUs is above 0 and std::clamp gets ordered bounds.
void MprisService::SeekClamped(qint64 positionUs) {
    const MprisState state = player_->State();
    positionUs = std::clamp<qint64>(positionUs, 0, state.lengthUs);
    player_->SeekTo(positionUs);
    Changed();
    Jumped();
}

void MprisService::Changed() {
    if (!started_)
        return;
    MprisState now = player_->State();
    // Position is not announced as it runs; jumps are Seeked signals.
    now.positionUs = 0;
    if (now == last_)
        return;
    QVariantMap changed;
    if (now.status != last_.status)
        changed.insert(QStringLiteral("PlaybackStatus"), PlaybackStatus());
    if (now.track != last_.track || now.title != last_.title || now.live != last_.live ||
        now.lengthUs != last_.lengthUs) {
        changed.insert(QStringLiteral("Metadata"), Metadata());
    }
    // The CanSeek rule applied to the old state; keep both alike, or a switch between live and
    // on-demand could go unannounced.
    const bool couldSeek = last_.track != 0 && !last_.live && last_.lengthUs > 0;
    if (CanSeek() != couldSeek)
        changed.insert(QStringLiteral("CanSeek"), CanSeek());
    if (now.volume != last_.volume)
        changed.insert(QStringLiteral("Volume"), now.volume);
    last_ = now;
    if (!changed.isEmpty())
        Announce(QString::fromLatin1(kPlayerInterface), changed);
}

void MprisService::Jumped() {
    if (started_)
        emit playerAdaptor_->Seeked(player_->State().positionUs);
}

void MprisService::Jumped(qint64 positionUs) {
    if (started_)
        emit playerAdaptor_->Seeked(positionUs);
}

void MprisService::Announce(const QString& interface, const QVariantMap& changed) {
    QDBusMessage signal = QDBusMessage::createSignal(
        QString::fromLatin1(kPath), QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("PropertiesChanged"));
    // The last argument lists properties invalidated without a value; it is empty because each
    // changed value is sent along.
    signal << interface << changed << QStringList();
    connection_.send(signal);
}

}  // namespace zavo
