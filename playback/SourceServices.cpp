#include "SourceServices.h"

#include "ServiceClock.h"

namespace zavo {

SourceServices::SourceServices() : resolver_({&signer_, &relay_, &guards_}) {
    MakeStamp(StampPrecision::Hour, stamp_);
    guards_.Start(GuardListPath(stamp_), [] { ServiceClock::Process().Prime(); });
}

}  // namespace zavo
