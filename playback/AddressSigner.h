// The signed address forms of protected streams: live rtmp addresses get a
// keyed digest of the stream name and the service clock, on-demand http
// addresses a keyed digest of their path and then the token query. Keys and
// tables are the settings shared with the content servers; a key of the wrong
// length signs nothing (the address stays as it was, the debug log says why).
// Use: zavo::AddressSigner signer;   // Settings() and the process's service clock
//      std::string u = signer.AppendTokenQuery(signer.SignPathAddress(address));
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "ServiceSettings.h"

namespace zavo {

// The pieces of one token query, for one token number N.
struct TokenParts {
    std::int64_t n = 0;
    std::int64_t sum = 0;   // character codes of S1 + S2 added up
    std::int64_t p = 0;     // n * sum
    std::string pText;      // p in decimal
    std::uint32_t tn = 0;   // the joined digits modulo 2^32
    std::string k;          // the keyed digest of U
    std::string cipherKey;  // the 8 characters that encrypt the session id
};

class AddressSigner {
public:
    using Clock = std::function<std::int64_t()>;                   // seconds since 1970
    using TokenNumberSource = std::function<int(int lo, int hi)>;  // a number in [lo, hi]
    using SessionIdSource = std::function<std::string()>;

    // Settings() and ServiceClock::Process().
    AddressSigner();
    AddressSigner(ServiceSettings keys, Clock clock);

    // Draws from a generator seeded once from the system's random source unless replaced.
    void SetTokenNumberSource(TokenNumberSource source) { tokenNumber_ = std::move(source); }
    // NewSessionId unless replaced.
    void SetSessionIdSource(SessionIdSource source) { sessionId_ = std::move(source); }

    // rtmp://host/app/stream -> rtmp://host/app?<md5(t live-key stream)>&t&stream/stream.
    // Unchanged when the clock reads 0 or the live key is not 15 characters.
    std::string SignLiveAddress(const std::string& address) const;
    // http://host/path -> http://host/<t hex>/<md5(path-key t-hex "/" path)>/path.
    // Unchanged when the clock reads 0 or the path key is not 16 characters.
    std::string SignPathAddress(const std::string& address) const;
    // U + "?k=…&su=…&uid=…&tn=…&t=…&src=pc&cid=0&vid=0&WS00001=30001&em=3&v=3".
    // Unchanged when a token key or table is unusable.
    std::string AppendTokenQuery(const std::string& signedUrl) const;

    // The parts of the token for N and a given sum, as AppendTokenQuery makes them.
    TokenParts TokenFor(const std::string& signedUrl, int n, std::int64_t sum) const;
    // The sum of the character codes of MD5(client tag) followed by clockDigest.
    std::int64_t TokenSum(const std::string& clockDigest) const;
    // Whether the path key has its 16 characters (else nothing of a path is signed).
    bool PathKeyUsable() const;
    // "" when the token keys and tables are usable, else why not.
    std::string TokenKeysProblem() const;

    // "%d%02d%02d%02d%02d" of the local time (FormatTimeText in narrow form).
    static std::string ClockText(std::int64_t seconds);
    // The decimal text's value modulo 2^32 (digits only; others are skipped).
    static std::uint32_t DigitsModulo32(const std::string& digits);

private:
    ServiceSettings keys_;
    Clock clock_;
    TokenNumberSource tokenNumber_;
    SessionIdSource sessionId_;
};

}  // namespace zavo

// The process's signer (Settings() and the process's service clock).
std::string SignLiveAddress(const std::string& address);
std::string SignPathAddress(const std::string& address);
std::string AppendTokenQuery(const std::string& signedUrl);
// The process's service clock, seconds since 1970.
std::int64_t GetServerTime();
