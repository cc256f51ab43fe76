// Digests, ciphers and signatures the demo service needs to check what the
// client sends and to sign what it serves; thin wrappers over Nettle.
#pragma once

#include <cstdint>
#include <string>

namespace zavo::demo {

std::string Md5Hex(const std::string& text);         // 32 lower-case digits
std::string Sha1HexUpper(const std::string& text);   // 40 upper-case digits
std::string Sha512Hex(const std::string& bytes);     // 128 lower-case digits
std::string HexLower(const std::string& bytes);
// Hex digits (either case) to bytes; false on odd length or a non-hex digit.
bool HexToBytes(const std::string& hex, std::string* bytes);

std::string Base64Encode(const std::string& bytes);
// Standard alphabet with padding; false on anything else.
bool Base64Decode(const std::string& text, std::string* bytes);

// Single DES in CBC mode with PKCS #5 padding; key is the first 8 bytes of
// key (false when shorter), iv exactly 8 bytes.
bool DesCbcEncrypt(const std::string& plain, const std::string& key, const std::string& iv,
                   std::string* cipher);
// Fails on a length that is not a positive multiple of 8 or on bad padding.
bool DesCbcDecrypt(const std::string& cipher, const std::string& key, const std::string& iv,
                   std::string* plain);

// Ed25519 (SHA-512) over a 32-byte seed.
std::string Ed25519PublicKey(const std::string& seed);
std::string Ed25519Sign(const std::string& seed, const std::string& message);  // 64 bytes
bool Ed25519Verify(const std::string& publicKey, const std::string& message,
                   const std::string& signature);

// Bytes from the kernel's random source; false when it cannot deliver.
bool RandomBytes(size_t count, std::string* out);

}  // namespace zavo::demo
