/*
 * Forwards CanQuit, CanRaise, Raise and Quit from the bus to the service, which holds the hooks
 * and, as QObject parent, owns this adaptor.
 */
#include "MprisRootAdaptor.h"

#include "MprisService.h"

namespace zavo {

MprisRootAdaptor::MprisRootAdaptor(MprisService* service)
    : QDBusAbstractAdaptor(service), service_(service) {}

bool MprisRootAdaptor::CanQuit() const {
    return service_->CanQuit();
}
bool MprisRootAdaptor::CanRaise() const {
    return service_->CanRaise();
}
void MprisRootAdaptor::Raise() {
    service_->Raise();
}
void MprisRootAdaptor::Quit() {
    service_->Quit();
}

}  // namespace zavo
