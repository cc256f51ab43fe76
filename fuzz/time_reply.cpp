// Arbitrary datagrams as the time server's reply to a query whose transmit
// stamp is the first 8 bytes of the input (the rest is the reply): a reply
// that is accepted is at least 48 bytes, in server mode, of a non-zero
// stratum, echoes the stamp and carries a non-zero transmit stamp.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "TimeServerQuery.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 8)
        return 0;
    unsigned char stamp[8];
    std::memcpy(stamp, data, 8);
    const unsigned char* reply = data + 8;
    const std::size_t n = size - 8;
    if (!zavo::IsAcceptableTimeReply(reply, n, stamp))
        return 0;
    static const unsigned char kZero[8] = {};
    if (n < 48 || (reply[0] & 7) != 4 || reply[1] == 0 || std::memcmp(reply + 24, stamp, 8) != 0 ||
        std::memcmp(reply + 40, kZero, 8) == 0)
        std::abort();
    volatile std::uint32_t seconds = zavo::ReplyUnixSeconds(reply);
    (void)seconds;
    return 0;
}
