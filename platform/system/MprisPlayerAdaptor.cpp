/*
 * Passes D-Bus reads and commands on to the service or its player and keeps no playback state of
 * its own. Commands sent straight to the player are followed by Changed() on the service, in that
 * order; PlayPause, Seek and SetPosition are left to the service whole.
 */
#include "MprisPlayerAdaptor.h"

#include <algorithm>

#include "MprisService.h"

namespace zavo {

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisService* service)
    : QDBusAbstractAdaptor(service), service_(service) {}

QString MprisPlayerAdaptor::PlaybackStatus() const {
    return service_->PlaybackStatus();
}
QVariantMap MprisPlayerAdaptor::Metadata() const {
    return service_->Metadata();
}
double MprisPlayerAdaptor::Volume() const {
    return service_->Player()->State().volume;
}

void MprisPlayerAdaptor::SetVolume(double volume) {
    // The bus caller may send a number outside the range: 1.7 becomes 1.0 and -0.2 becomes 0.0.
    service_->Player()->SetVolume(std::clamp(volume, 0.0, 1.0));
    service_->Changed();
}

qlonglong MprisPlayerAdaptor::Position() const {
    return service_->Player()->State().positionUs;
}

bool MprisPlayerAdaptor::CanSeek() const {
    return service_->CanSeek();
}

void MprisPlayerAdaptor::Play() {
    service_->Player()->Play();
    service_->Changed();
}

void MprisPlayerAdaptor::Pause() {
    service_->Player()->Pause();
    service_->Changed();
}

void MprisPlayerAdaptor::PlayPause() {
    service_->PlayPause();
}

void MprisPlayerAdaptor::Stop() {
    service_->Player()->Stop();
    service_->Changed();
}

void MprisPlayerAdaptor::Next() {
    service_->Player()->Next();
    service_->Changed();
}

void MprisPlayerAdaptor::Seek(qlonglong offset) {
    service_->Seek(offset);
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath& track, qlonglong position) {
    service_->SetPosition(track, position);
}

}  // namespace zavo
