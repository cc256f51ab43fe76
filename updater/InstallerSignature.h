// The publisher's Ed25519 signature over an installer: the public key setting
// and the detached signature text, both read strictly, and the verification.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zavo {

inline constexpr size_t kPublicKeySize = 32;
inline constexpr size_t kSignatureSize = 64;
// A signature file holds 128 hex digits and at most a newline; reading stops
// after this many bytes so a larger answer is refused without being kept.
inline constexpr size_t kSignatureTextLimit = 2 * kSignatureSize + 1;

// Exactly 64 hex digits (either case) into key. False for anything else,
// an empty setting included.
bool ParsePublicKeyHex(std::string_view hex, uint8_t key[kPublicKeySize]);

// Exactly 128 hex digits, optionally followed by one "\n", into signature.
bool ParseSignatureText(std::string_view text, uint8_t signature[kSignatureSize]);

// Ed25519 (SHA-512) verification of data against signature under key.
bool VerifyEd25519(const uint8_t key[kPublicKeySize], const uint8_t* data, size_t size,
                   const uint8_t signature[kSignatureSize]);

}  // namespace zavo
