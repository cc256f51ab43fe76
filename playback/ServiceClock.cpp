#include "ServiceClock.h"

#include <chrono>
#include <ctime>

#include "TimeServerQuery.h"

namespace zavo {
namespace {

std::int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::int64_t LocalSeconds() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

}  // namespace

ServiceClock::ServiceClock() : ServiceClock(&::QueryTimeServer, &SteadyMs, &LocalSeconds) {}

ServiceClock::ServiceClock(Query query, Monotonic monotonic, LocalClock local)
    : query_(std::move(query)), monotonic_(std::move(monotonic)), local_(std::move(local)) {}

ServiceClock& ServiceClock::Process() {
    static ServiceClock clock;
    return clock;
}

void ServiceClock::Prime() {
    std::call_once(once_, [this] {
        const std::int64_t seconds = query_();
        const std::int64_t at = monotonic_();
        std::lock_guard<std::mutex> lock(mutex_);
        seconds_ = seconds;
        takenAtMs_ = at;
    });
}

std::int64_t ServiceClock::GetServerTime() const {
    std::int64_t seconds = 0;
    std::int64_t at = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        seconds = seconds_;
        at = takenAtMs_;
    }
    if (seconds <= 0)
        return local_();
    return seconds + (monotonic_() - at) / 1000;
}

bool ServiceClock::Primed() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return seconds_ > 0;
}

}  // namespace zavo
