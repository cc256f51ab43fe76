// One SNTP exchange with the service's time server, in the checked form: a
// random transmit stamp goes out, and only a proper server reply from the
// asked address and port that echoes it counts; anything else gives the
// local clock.
// Use: std::int64_t now = QueryTimeServer();   // Settings().timeServer, 3 s wait
#pragma once

#include <cstdint>
#include <string>

namespace zavo {

// How one query is made; the defaults are the player's.
struct TimeQueryOptions {
    std::string server;  // "IPv4[:port]", port 123 when absent; empty: Settings().timeServer
    int waitMs = 3000;   // the reply must arrive within this long (plus 10 µs)
};

// What one query gave.
enum class TimeQueryOutcome {
    Answered,     // a reply passed every check; the result is the server's clock
    BadServer,    // the setting is not an IPv4 address with a usable port
    SocketError,  // no socket, or sending failed
    NoReply,  // nothing acceptable arrived in time (silence, short, foreign or unechoed replies)
};

struct TimeQueryResult {
    std::int64_t seconds = 0;  // seconds since 1970; the local clock unless Answered
    TimeQueryOutcome outcome = TimeQueryOutcome::NoReply;
    int ignoredReplies = 0;  // datagrams that arrived and failed a check
};

TimeQueryResult QueryTimeServerChecked(const TimeQueryOptions& options);

// The 48-byte reply checks, apart from where it came from: at least 48 bytes,
// mode 4 (server), stratum not 0, originate stamp equal to the stamp sent,
// transmit stamp not 0.
bool IsAcceptableTimeReply(const unsigned char* reply, std::size_t size,
                           const unsigned char sentTransmit[8]);

// Seconds since 1970 of a reply's transmit stamp (32-bit seconds since 1900
// at byte 40), as an unsigned 32-bit count.
std::uint32_t ReplyUnixSeconds(const unsigned char* reply);

}  // namespace zavo

// One exchange with the configured time server; the local clock when it
// brings no acceptable answer within 3 seconds.
std::int64_t QueryTimeServer();
