// The publisher's Ed25519 signature over an installer offered as a version:
// the public key setting and the detached signature text, both read strictly,
// the signed text that binds the version to the installer's bytes, and the
// verification.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zavo {

inline constexpr size_t kPublicKeySize = 32;
inline constexpr size_t kSignatureSize = 64;
// A signature file holds 128 hex digits and at most a newline; reading stops
// after this many bytes so a larger answer is refused without being kept.
inline constexpr size_t kSignatureTextLimit = 2 * kSignatureSize + 1;

inline constexpr size_t kSha512Size = 64;

// What the publisher signs: "zavo-update-1\n", the offered version, "\n", the
// SHA-512 of the installer in lower-case hex, "\n". A valid signature names
// both the file and the version it is offered as, so a feed cannot relabel an
// older installer as a newer one.
std::string SignedUpdateText(std::string_view version, const uint8_t sha512[kSha512Size]);

// Lower-case hex of bytes.
std::string LowerHex(const uint8_t* bytes, size_t size);

// Exactly 64 hex digits (either case) into key. False for anything else,
// an empty setting included.
bool ParsePublicKeyHex(std::string_view hex, uint8_t key[kPublicKeySize]);

// Exactly 128 hex digits, optionally followed by one "\n", into signature.
bool ParseSignatureText(std::string_view text, uint8_t signature[kSignatureSize]);

// Ed25519 (SHA-512) verification of data against signature under key.
bool VerifyEd25519(const uint8_t key[kPublicKeySize], const uint8_t* data, size_t size,
                   const uint8_t signature[kSignatureSize]);

}  // namespace zavo
