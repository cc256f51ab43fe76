/*
 * Builds repeatable Ed25519 keys and signature texts with nettle. SignatureText passes the
 * versioned text from SignedText to SignMessage, which signs any message as it stands.
 */
#include "SigningKey.h"

#include <nettle/eddsa.h>
#include <nettle/sha2.h>

namespace zavo::test {

std::string ToHex(const uint8_t* data, size_t size) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < size; ++i) {
        // The high half of the byte comes first: 0xAF gives "a", then "f".
        out.push_back(kDigits[data[i] >> 4]);
        out.push_back(kDigits[data[i] & 15]);
    }
    return out;
}

std::string SignedText(const std::string& version, const std::string& bytes) {
    sha512_ctx ctx;
    sha512_init(&ctx);
    sha512_update(&ctx, bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()));
    uint8_t digest[SHA512_DIGEST_SIZE];
    sha512_digest(&ctx, sizeof digest, digest);
    return "zavo-update-1\n" + version + "\n" + ToHex(digest, sizeof digest) + "\n";
}

SigningKey::SigningKey(uint8_t seed) {
    // Each byte is cut to eight bits: for seed 5, byte 0 is 155 and byte 15 is 155 + 105 = 260,
    // stored as 4. Equal seeds therefore give equal keys.
    for (int i = 0; i < 32; ++i) private_[i] = static_cast<uint8_t>(seed * 31 + i * 7);
    ed25519_sha512_public_key(public_, private_);
}

std::string SigningKey::PublicHex() const { return ToHex(public_, sizeof public_); }

std::string SigningKey::SignMessage(const std::string& message) const {
    uint8_t sig[64];
    ed25519_sha512_sign(public_, private_, message.size(), reinterpret_cast<const uint8_t*>(message.data()), sig);
    return ToHex(sig, sizeof sig) + "\n";
}

std::string SigningKey::SignatureText(const std::string& version, const std::string& bytes) const {
    return SignMessage(SignedText(version, bytes));
}

}  // namespace zavo::test
