// The content servers' side of stream protection: makes and checks the signed
// live and on-demand address forms and the token query with the keys and
// tables shared with the client. Written independently of the client's signer
// so that each checks the other.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "ServiceSettings.h"

namespace zavo::demo {

class StreamSigner {
public:
    explicit StreamSigner(const ServiceSettings& keys);

    // "%d%02d%02d%02d%02d" of the local time: year, month, day, hour, minute.
    static std::string ClockText(int64_t seconds);

    // rtmp://host/app/stream -> rtmp://host/app?digest&t&stream/stream; t 0 leaves it.
    std::string SignLive(const std::string& address, int32_t t) const;
    // http://host/path -> http://host/<t hex>/<digest>/path; t 0 leaves it.
    std::string SignPath(const std::string& address, int32_t t) const;
    // The signed address with its token query, for token number n, session
    // id and the service clock (seconds) the client would use.
    std::string AppendToken(const std::string& signedUrl, int n, const std::string& id,
                            int64_t clock) const;

    // Sum of the character codes of MD5(client tag) + MD5(clock text).
    int64_t TokenSum(const std::string& clockDigest) const;
    // The 8-character cipher key for a P text.
    std::string CipherKey(const std::string& pText) const;
    // The tn value as the client prints it (32-bit value, zero upper half).
    static uint32_t TokenNumber(int n, int64_t p);

    // A request path of the form /<t hex>/<digest>/<path>: true when the
    // digest matches and t lies within kMaxClockSkewSeconds of now; gives the
    // plain path ("vod/...") and t.
    bool CheckSignedPath(const std::string& requestPath, int64_t now, std::string* plainPath,
                         int32_t* t, std::string* why) const;
    // The token query (raw, undecoded values) of a signed address U.
    bool CheckToken(const std::string& signedUrl, const std::map<std::string, std::string>& query,
                    int32_t t, std::string* why) const;

    // Splits a raw query text at '&' and '=' without decoding.
    static std::map<std::string, std::string> RawQuery(const std::string& query);

    // A signed address stays valid this long around the service clock, so a
    // viewer can seek in a long programme without the address expiring.
    static constexpr int64_t kMaxClockSkewSeconds = 12 * 3600;

private:
    ServiceSettings keys_;
};

}  // namespace zavo::demo
