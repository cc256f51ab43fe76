// The service clock: the time server's answer taken once per run, carried
// forward on the monotonic clock. Reading it never waits: until the query has
// been made (by the player's guard worker, through Prime) it reads the local
// clock.
// Use: zavo::ServiceClock::Process().Prime();          // on a worker
//      std::int64_t t = zavo::ServiceClock::Process().GetServerTime();
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>

namespace zavo {

class ServiceClock {
public:
    using Query = std::function<std::int64_t()>;       // seconds since 1970
    using Monotonic = std::function<std::int64_t()>;   // milliseconds, never going back
    using LocalClock = std::function<std::int64_t()>;  // seconds since 1970

    // The process's clock asks QueryTimeServer and reads the steady clock.
    ServiceClock();
    ServiceClock(Query query, Monotonic monotonic, LocalClock local);
    ServiceClock(const ServiceClock&) = delete;
    ServiceClock& operator=(const ServiceClock&) = delete;

    static ServiceClock& Process();

    // Makes the query when none was made yet in this run (at most one, also
    // when several threads ask at once); blocks the caller for its length.
    void Prime();
    // Seconds since 1970: the stored answer plus the whole seconds elapsed
    // since it was taken; the local clock while no answer is stored.
    std::int64_t GetServerTime() const;
    bool Primed() const;

private:
    Query query_;
    Monotonic monotonic_;
    LocalClock local_;
    std::once_flag once_;
    mutable std::mutex mutex_;  // guards the two fields below
    std::int64_t seconds_ = 0;
    std::int64_t takenAtMs_ = 0;
};

}  // namespace zavo
