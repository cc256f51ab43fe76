#include "StreamSigner.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "DemoCrypto.h"

namespace zavo::demo {
namespace {

// The clock text of the token is taken right after the path was signed, so
// it names the same minute or, across a minute boundary, a neighbour.
constexpr int kClockTextMinutes = 2;

const char kFixedTail[] = "&src=pc&cid=0&vid=0&WS00001=30001&em=3&v=3";

std::string Decimal(int64_t v) { return std::to_string(v); }

// su is Base64 sent unescaped; an engine that escapes "+", "/" and "=" on
// its way sends the same value.
std::string PercentDecoded(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            std::string byte;
            if (HexToBytes(text.substr(i + 1, 2), &byte)) {
                out += byte;
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

}  // namespace

StreamSigner::StreamSigner(const ServiceSettings& keys) : keys_(keys) {}

std::string StreamSigner::ClockText(int64_t seconds) {
    time_t t = static_cast<time_t>(seconds);
    tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::snprintf(text, sizeof text, "%d%02d%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min);
    return text;
}

std::string StreamSigner::SignLive(const std::string& address, int32_t t) const {
    if (t == 0) return address;
    size_t sep = address.find_last_of("/\\");
    std::string name = sep == std::string::npos ? address : address.substr(sep + 1);
    std::string dir = sep == std::string::npos ? std::string() : address.substr(0, sep);
    std::string digest = Md5Hex(Decimal(t) + keys_.liveKey + name);
    return dir + "?" + digest + "&" + Decimal(t) + "&" + name + "/" + name;
}

std::string StreamSigner::SignPath(const std::string& address, int32_t t) const {
    if (t == 0) return address;
    char th[16];
    std::snprintf(th, sizeof th, "%x", static_cast<unsigned>(t));
    std::string rest = address.find("http://") != std::string::npos ? address.substr(7) : address;
    long slash = static_cast<long>(rest.find('/'));
    long back = static_cast<long>(rest.find('\\'));
    long pos = std::max(slash == static_cast<long>(std::string::npos) ? -1L : slash,
                        back == static_cast<long>(std::string::npos) ? -1L : back);
    std::string host = pos > 0 ? rest.substr(0, static_cast<size_t>(pos)) : rest;
    std::string path = pos >= 0 ? rest.substr(static_cast<size_t>(pos) + 1) : rest;
    std::string digest = Md5Hex(keys_.pathKey + th + "/" + path);
    return "http://" + host + "/" + th + "/" + digest + "/" + path;
}

int64_t StreamSigner::TokenSum(const std::string& clockDigest) const {
    std::string s = Md5Hex(keys_.clientTag) + clockDigest;
    int64_t sum = 0;
    for (unsigned char c : s) sum += c;
    return sum;
}

std::string StreamSigner::CipherKey(const std::string& pText) const {
    if (pText.empty()) return keys_.keyPad.substr(0, 8);
    int last = pText.back() - '0';
    std::string picked;
    for (char c : pText) {
        int d = c - '0';
        int index = keys_.keyRule == "column" ? d * 10 + last : last * 10 + d;
        if (index >= 0 && static_cast<size_t>(index) < keys_.keyTable.size()) picked.push_back(keys_.keyTable[index]);
    }
    if (picked.size() < 8) return keys_.keyPad.substr(0, 8 - picked.size()) + picked;
    return picked.substr(0, 8);
}

uint32_t StreamSigner::TokenNumber(int n, int64_t p) {
    std::string text = n % 2 == 0 ? Decimal(n) + Decimal(p) : Decimal(p) + Decimal(n);
    // The client reads the joined digits into a 32-bit integer; keep its low half.
    unsigned long long v = std::strtoull(text.c_str(), nullptr, 10);
    return static_cast<uint32_t>(v & 0xffffffffULL);
}

std::string StreamSigner::AppendToken(const std::string& signedUrl, int n, const std::string& id,
                                      int64_t clock) const {
    std::string s2 = Md5Hex(ClockText(clock));
    int64_t p = static_cast<int64_t>(n) * TokenSum(s2);
    std::string pText = Decimal(p);
    std::string k = n % 2 == 0 ? Md5Hex(keys_.tokenSalt + pText + signedUrl)
                               : Md5Hex(signedUrl + keys_.tokenSalt + pText);
    std::string cipher;
    DesCbcEncrypt(id, CipherKey(pText), keys_.tokenIv, &cipher);
    std::string su = Base64Encode(cipher);
    std::string uid = Md5Hex(id + pText);
    return signedUrl + "?k=" + k + "&su=" + su + "&uid=" + uid + "&tn=" +
           std::to_string(TokenNumber(n, p)) + "&t=" + s2 + kFixedTail;
}

std::map<std::string, std::string> StreamSigner::RawQuery(const std::string& query) {
    std::map<std::string, std::string> out;
    size_t start = 0;
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        std::string pair = query.substr(start, end - start);
        size_t eq = pair.find('=');
        if (!pair.empty()) {
            out[pair.substr(0, eq)] = eq == std::string::npos ? std::string() : pair.substr(eq + 1);
        }
        start = end + 1;
    }
    return out;
}

bool StreamSigner::CheckSignedPath(const std::string& requestPath, int64_t now, std::string* plainPath,
                                   int32_t* t, std::string* why) const {
    // "/<hex>/<32 hex>/<path>"
    if (requestPath.size() < 2 || requestPath[0] != '/') {
        *why = "not a signed path";
        return false;
    }
    size_t a = requestPath.find('/', 1);
    if (a == std::string::npos) {
        *why = "not a signed path";
        return false;
    }
    size_t b = requestPath.find('/', a + 1);
    if (b == std::string::npos || b - a - 1 != 32) {
        *why = "not a signed path";
        return false;
    }
    std::string th = requestPath.substr(1, a - 1);
    std::string digest = requestPath.substr(a + 1, 32);
    std::string path = requestPath.substr(b + 1);
    if (th.empty() || th.size() > 8 || th.find_first_not_of("0123456789abcdef") != std::string::npos) {
        *why = "bad time field";
        return false;
    }
    uint32_t value = static_cast<uint32_t>(std::strtoul(th.c_str(), nullptr, 16));
    if (Md5Hex(keys_.pathKey + th + "/" + path) != digest) {
        *why = "path digest mismatch";
        return false;
    }
    int64_t signedAt = static_cast<int32_t>(value);
    if (signedAt < now - kMaxClockSkewSeconds || signedAt > now + kMaxClockSkewSeconds) {
        *why = "signature outside the clock window";
        return false;
    }
    *plainPath = path;
    *t = static_cast<int32_t>(value);
    return true;
}

bool StreamSigner::CheckToken(const std::string& signedUrl, const std::map<std::string, std::string>& query,
                              int32_t t, std::string* why) const {
    static const char* const kNeeded[] = {"k", "su", "uid", "tn", "t", "src", "cid", "vid", "WS00001", "em", "v"};
    for (const char* key : kNeeded) {
        if (!query.count(key)) {
            *why = std::string("token query lacks ") + key;
            return false;
        }
    }
    const std::map<std::string, std::string> fixed = {
        {"src", "pc"}, {"cid", "0"}, {"vid", "0"}, {"WS00001", "30001"}, {"em", "3"}, {"v", "3"}};
    for (const auto& [key, value] : fixed) {
        if (query.at(key) != value) {
            *why = "token query field " + key + " is not " + value;
            return false;
        }
    }
    const std::string& s2 = query.at("t");
    bool clockKnown = false;
    for (int m = -kClockTextMinutes; m <= kClockTextMinutes && !clockKnown; ++m) {
        clockKnown = Md5Hex(ClockText(static_cast<int64_t>(t) + 60 * m)) == s2;
    }
    if (!clockKnown) {
        *why = "clock digest does not match the signed time";
        return false;
    }
    const std::string& tnText = query.at("tn");
    if (tnText.empty() || tnText.find_first_not_of("0123456789") != std::string::npos) {
        *why = "bad tn";
        return false;
    }
    unsigned long long tn = std::strtoull(tnText.c_str(), nullptr, 10);
    int64_t sum = TokenSum(s2);
    std::string firstFailure = "tn matches no token number of the range";
    for (int n = keys_.tokenRangeMin; n <= keys_.tokenRangeMax; ++n) {
        if (n <= 0) continue;
        int64_t p = static_cast<int64_t>(n) * sum;
        if (TokenNumber(n, p) != tn) continue;
        std::string pText = Decimal(p);
        std::string k = n % 2 == 0 ? Md5Hex(keys_.tokenSalt + pText + signedUrl)
                                   : Md5Hex(signedUrl + keys_.tokenSalt + pText);
        if (k != query.at("k")) {
            firstFailure = "k does not match";
            continue;
        }
        std::string cipher, id;
        if (!Base64Decode(PercentDecoded(query.at("su")), &cipher) ||
            !DesCbcDecrypt(cipher, CipherKey(pText), keys_.tokenIv, &id)) {
            firstFailure = "su does not decrypt";
            continue;
        }
        if (Md5Hex(id + pText) != query.at("uid")) {
            firstFailure = "uid does not match the session id";
            continue;
        }
        return true;
    }
    *why = firstFailure;
    return false;
}

}  // namespace zavo::demo
