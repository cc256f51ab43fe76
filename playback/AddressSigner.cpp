#include "AddressSigner.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <random>
#include <vector>

#include "Base64.h"
#include "CDES.h"
#include "DebugLog.h"
#include "Digest.h"
#include "Identity.h"
#include "ServiceClock.h"
#include "TextCoding.h"

namespace zavo {
namespace {

constexpr std::size_t kLiveKeyLength = 15;
constexpr std::size_t kPathKeyLength = 16;
constexpr std::size_t kClientTagLength = 3;
constexpr std::size_t kTokenSaltLength = 12;
constexpr std::size_t kKeyPadLength = 7;
constexpr std::size_t kKeyTableLength = 100;
constexpr std::size_t kTokenIvLength = 8;
constexpr std::size_t kCipherKeyLength = 8;

const char kTokenTail[] = "&src=pc&cid=0&vid=0&WS00001=30001&em=3&v=3";

int DrawTokenNumber(int lo, int hi) {
    static std::mutex lock;
    static std::mt19937 generator{std::random_device{}()};
    std::lock_guard<std::mutex> hold(lock);
    return std::uniform_int_distribution<int>(lo, hi)(generator);
}

// The position of the last "/" or "\", or npos.
std::size_t LastSeparator(const std::string& text) {
    return text.find_last_of("/\\");
}

}  // namespace

AddressSigner::AddressSigner()
    : AddressSigner(Settings(), [] { return ServiceClock::Process().GetServerTime(); }) {}

AddressSigner::AddressSigner(ServiceSettings keys, Clock clock)
    : keys_(std::move(keys)),
      clock_(std::move(clock)),
      tokenNumber_(&DrawTokenNumber),
      sessionId_(&NewSessionId) {}

std::string AddressSigner::ClockText(std::int64_t seconds) {
    return WideToUtf8(FormatTimeText(seconds));
}

std::uint32_t AddressSigner::DigitsModulo32(const std::string& digits) {
    std::uint64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            continue;
        value = (value * 10 + static_cast<std::uint64_t>(c - '0')) & 0xFFFFFFFFull;
    }
    return static_cast<std::uint32_t>(value);
}

std::string AddressSigner::SignLiveAddress(const std::string& address) const {
    const std::int32_t t = static_cast<std::int32_t>(clock_());
    if (t == 0)
        return address;
    if (keys_.liveKey.size() != kLiveKeyLength) {
        DebugLog("live key has %zu characters, not %zu: %s left unsigned", keys_.liveKey.size(),
                 kLiveKeyLength, address.c_str());
        return address;
    }
    const std::size_t sep = LastSeparator(address);
    const std::string name = sep == std::string::npos ? address : address.substr(sep + 1);
    const std::string dir = sep == std::string::npos ? std::string() : address.substr(0, sep);
    const std::string tText = std::to_string(t);
    const std::string digest = Md5Hex(tText + keys_.liveKey + name);
    return dir + "?" + digest + "&" + tText + "&" + name + "/" + name;
}

std::string AddressSigner::SignPathAddress(const std::string& address) const {
    const std::int32_t t = static_cast<std::int32_t>(clock_());
    if (t == 0)
        return address;
    if (keys_.pathKey.size() != kPathKeyLength) {
        DebugLog("path key has %zu characters, not %zu: %s left unsigned", keys_.pathKey.size(),
                 kPathKeyLength, address.c_str());
        return address;
    }
    char th[16];
    std::snprintf(th, sizeof th, "%x", static_cast<unsigned>(t));
    const std::string rest =
        address.find("http://") != std::string::npos ? address.substr(7) : address;
    // The later of the first "/" and the first "\"; a missing one counts as -1.
    const std::size_t slash = rest.find('/');
    const std::size_t back = rest.find('\\');
    const long at = std::max(slash == std::string::npos ? -1L : static_cast<long>(slash),
                             back == std::string::npos ? -1L : static_cast<long>(back));
    const std::string host = at > 0 ? rest.substr(0, static_cast<std::size_t>(at)) : rest;
    const std::string path = at >= 0 ? rest.substr(static_cast<std::size_t>(at) + 1) : rest;
    const std::string digest = Md5Hex(keys_.pathKey + th + "/" + path);
    return "http://" + host + "/" + th + "/" + digest + "/" + path;
}

bool AddressSigner::PathKeyUsable() const {
    return keys_.pathKey.size() == kPathKeyLength;
}

std::string AddressSigner::TokenKeysProblem() const {
    auto length = [](const char* what, const std::string& value, std::size_t wanted) {
        if (value.size() == wanted)
            return std::string();
        return std::string(what) + " has " + std::to_string(value.size()) + " characters, not " +
               std::to_string(wanted);
    };
    for (std::string problem : {length("client tag", keys_.clientTag, kClientTagLength),
                                length("token salt", keys_.tokenSalt, kTokenSaltLength),
                                length("key pad", keys_.keyPad, kKeyPadLength),
                                length("key table", keys_.keyTable, kKeyTableLength),
                                length("token initial vector", keys_.tokenIv, kTokenIvLength)}) {
        if (!problem.empty())
            return problem;
    }
    for (char c : keys_.keyTable) {
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return "key table holds a character other than A-Z and 0-9";
    }
    if (keys_.tokenRangeMin < 1 || keys_.tokenRangeMax < keys_.tokenRangeMin)
        return "token range " + std::to_string(keys_.tokenRangeMin) + ".." +
               std::to_string(keys_.tokenRangeMax) + " holds no positive number";
    if (keys_.keyRule != "row" && keys_.keyRule != "column")
        return "key rule \"" + keys_.keyRule + "\" is neither row nor column";
    return {};
}

std::int64_t AddressSigner::TokenSum(const std::string& clockDigest) const {
    std::int64_t sum = 0;
    for (unsigned char c : Md5Hex(keys_.clientTag) + clockDigest) sum += c;
    return sum;
}

TokenParts AddressSigner::TokenFor(const std::string& signedUrl, int n, std::int64_t sum) const {
    TokenParts parts;
    parts.n = n;
    parts.sum = sum;
    parts.p = static_cast<std::int64_t>(n) * sum;
    parts.pText = std::to_string(parts.p);
    const std::string nText = std::to_string(n);
    if (n % 2 == 0) {
        parts.tn = DigitsModulo32(nText + parts.pText);
        parts.k = Md5Hex(keys_.tokenSalt + parts.pText + signedUrl);
    } else {
        parts.tn = DigitsModulo32(parts.pText + nText);
        parts.k = Md5Hex(signedUrl + keys_.tokenSalt + parts.pText);
    }
    // The last digit of P with each digit of P selects a table character.
    std::string picked;
    const int last = parts.pText.back() - '0';
    for (char c : parts.pText) {
        if (c < '0' || c > '9')
            continue;
        const int d = c - '0';
        const int index = keys_.keyRule == "column" ? d * 10 + last : last * 10 + d;
        if (index >= 0 && static_cast<std::size_t>(index) < keys_.keyTable.size())
            picked.push_back(keys_.keyTable[static_cast<std::size_t>(index)]);
    }
    if (picked.size() < kCipherKeyLength)
        parts.cipherKey = keys_.keyPad.substr(0, kCipherKeyLength - picked.size()) + picked;
    else
        parts.cipherKey = picked.substr(0, kCipherKeyLength);
    return parts;
}

std::string AddressSigner::AppendTokenQuery(const std::string& signedUrl) const {
    const std::string problem = TokenKeysProblem();
    if (!problem.empty()) {
        DebugLog("token query not added (%s): %s", problem.c_str(), signedUrl.c_str());
        return signedUrl;
    }
    const std::string s2 = Md5Hex(ClockText(clock_()));
    const int n = tokenNumber_(keys_.tokenRangeMin, keys_.tokenRangeMax);
    if (n < keys_.tokenRangeMin || n > keys_.tokenRangeMax) {
        DebugLog("token number %d outside %d..%d: token query not added", n, keys_.tokenRangeMin,
                 keys_.tokenRangeMax);
        return signedUrl;
    }
    const TokenParts parts = TokenFor(signedUrl, n, TokenSum(s2));
    if (parts.cipherKey.size() != kCipherKeyLength) {
        DebugLog("cipher key of %zu characters: token query not added", parts.cipherKey.size());
        return signedUrl;
    }

    const std::string id = sessionId_();
    // PKCS #5 pads to the next whole block: 40 bytes for a 36-character id, 8 for "".
    std::vector<unsigned char> cipher((id.size() / 8 + 1) * 8);
    CDES().CbcCrypt(static_cast<int>(id.size()), cipher.data(), CDES::kEncrypt,
                    reinterpret_cast<const unsigned char*>(keys_.tokenIv.data()),
                    reinterpret_cast<const unsigned char*>(id.data()), parts.cipherKey.data(),
                    static_cast<int>(parts.cipherKey.size()));
    std::vector<char> su(static_cast<std::size_t>(Base64Encode(nullptr, cipher.data(),
                                                               static_cast<int>(cipher.size()))) +
                         1);
    Base64Encode(su.data(), cipher.data(), static_cast<int>(cipher.size()));
    const std::string uid = Md5Hex(id + parts.pText);

    return signedUrl + "?k=" + parts.k + "&su=" + su.data() + "&uid=" + uid +
           "&tn=" + std::to_string(static_cast<unsigned long long>(parts.tn)) + "&t=" + s2 +
           kTokenTail;
}

}  // namespace zavo

namespace {

zavo::AddressSigner& ProcessSigner() {
    static zavo::AddressSigner signer;
    return signer;
}

}  // namespace

std::string SignLiveAddress(const std::string& address) {
    return ProcessSigner().SignLiveAddress(address);
}

std::string SignPathAddress(const std::string& address) {
    return ProcessSigner().SignPathAddress(address);
}

std::string AppendTokenQuery(const std::string& signedUrl) {
    return ProcessSigner().AppendTokenQuery(signedUrl);
}

std::int64_t GetServerTime() {
    return zavo::ServiceClock::Process().GetServerTime();
}
