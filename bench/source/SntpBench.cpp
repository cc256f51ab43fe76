// The service clock's one SNTP exchange, measured: QueryTimeServerChecked
// against the demo's time server, beside an empty call (the cost of calling
// at all) and a bare 48-byte UDP round trip to a loopback echo (the floor of
// any exchange), all in the same run. Prints median and 95th percentile of
// each and the ratios.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "SntpResponder.h"
#include "TimeServerQuery.h"
#include "UdpResponder.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Figures {
    double medianUs = 0;
    double p95Us = 0;
};

// Times each call separately and sorts the samples to pick both figures by index. The rounds must
// be above zero, which main checks, or there would be no element to read. The failure count is
// added to, so the caller starts it at zero.
Figures Measure(int rounds, const std::function<bool()>& call, int* failures) {
    std::vector<double> us;
    us.reserve(static_cast<std::size_t>(rounds));
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        if (!call())
            ++*failures;
        // A failed call is timed too, so a time-out shows up in the figures as well as in the
        // count.
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    std::sort(us.begin(), us.end());
    // With 2000 samples these are indexes 1000 and 1900; with one sample both are index 0.
    return {us[us.size() / 2], us[us.size() * 95 / 100]};
}

// Opens and closes its own socket on every call, so that cost is part of the measured floor.
bool UdpRoundTrip(int port) {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    char packet[48] = {0x0B};
    bool ok =
        sendto(fd, packet, sizeof packet, 0, reinterpret_cast<sockaddr*>(&to), sizeof to) == 48;
    pollfd p{fd, POLLIN, 0};
    // The wait is bounded to 3 s, so a lost datagram counts as a failure instead of hanging the
    // run; a failed send skips the wait.
    ok = ok && poll(&p, 1, 3000) == 1 && recv(fd, packet, sizeof packet, 0) == 48;
    close(fd);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    // Text that is not a number becomes 0 and ends in the usage message.
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 2000;
    if (rounds <= 0) {
        std::fprintf(stderr, "usage: bench_sntp [queries]\n");
        return 2;
    }
    zavo::demo::SntpResponder responder;
    std::string error;
    if (!responder.Start("127.0.0.1", 0, &error)) {
        std::fprintf(stderr, "bench_sntp: %s\n", error.c_str());
        return 1;
    }
    // Returns each datagram unchanged as its one answer, which gives UdpRoundTrip the 48 bytes it
    // expects back.
    zavo::test::UdpResponder echo([](const std::string& d) { return std::vector<std::string>{d}; });
    const std::string server = "127.0.0.1:" + std::to_string(responder.Port());

    int emptyFailures = 0, udpFailures = 0, sntpFailures = 0;
    volatile int sink = 0;
    const Figures empty = Measure(
        rounds,
        [&] {
            // The volatile write keeps the call from being optimised down to nothing.
            sink = sink + 1;
            return true;
        },
        &emptyFailures);
    const Figures udp = Measure(
        rounds, [&] { return UdpRoundTrip(echo.Port()); }, &udpFailures);
    const Figures sntp = Measure(
        rounds,
        [&] {
            return zavo::QueryTimeServerChecked({server, 3000}).outcome ==
                   zavo::TimeQueryOutcome::Answered;
        },
        &sntpFailures);

    std::printf("SNTP round trip on loopback, %d rounds each (microseconds)\n", rounds);
    std::printf("  %-36s median %9.2f  p95 %9.2f\n", "empty call", empty.medianUs, empty.p95Us);
    std::printf("  %-36s median %9.2f  p95 %9.2f  failures %d\n", "bare UDP 48-byte round trip",
                udp.medianUs, udp.p95Us, udpFailures);
    std::printf("  %-36s median %9.2f  p95 %9.2f  failures %d\n", "QueryTimeServer to the demo",
                sntp.medianUs, sntp.p95Us, sntpFailures);
    std::printf("  ratio SNTP / bare UDP: %.2f (median)\n", sntp.medianUs / udp.medianUs);
    // The lower bound keeps the divisor above zero when the empty call is too short for the clock:
    // 50 over 0 is taken as 50 / 0.001.
    std::printf("  ratio SNTP / empty call: %.0f (median)\n",
                sntp.medianUs / std::max(empty.medianUs, 0.001));
    // A single failed exchange makes the exit code 1, even though the figures are printed.
    return sntpFailures == 0 && udpFailures == 0 ? 0 : 1;
}
