#include "SigningKey.h"

#include <nettle/eddsa.h>

namespace zavo::test {

std::string ToHex(const uint8_t* data, size_t size) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < size; ++i) {
        out.push_back(kDigits[data[i] >> 4]);
        out.push_back(kDigits[data[i] & 15]);
    }
    return out;
}

SigningKey::SigningKey(uint8_t seed) {
    for (int i = 0; i < 32; ++i) private_[i] = static_cast<uint8_t>(seed * 31 + i * 7);
    ed25519_sha512_public_key(public_, private_);
}

std::string SigningKey::PublicHex() const { return ToHex(public_, sizeof public_); }

std::string SigningKey::SignatureText(const std::string& bytes) const {
    uint8_t sig[64];
    ed25519_sha512_sign(public_, private_, bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()), sig);
    return ToHex(sig, sizeof sig) + "\n";
}

}  // namespace zavo::test
