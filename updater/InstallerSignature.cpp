#include "InstallerSignature.h"

#include <nettle/eddsa.h>

namespace zavo {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool DecodeHex(std::string_view hex, uint8_t* out, size_t size) {
    if (hex.size() != 2 * size) return false;
    for (size_t i = 0; i < size; ++i) {
        const int hi = HexDigit(hex[2 * i]);
        const int lo = HexDigit(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        out[i] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return true;
}

constexpr char kSignedTextTag[] = "zavo-update-1\n";

}  // namespace

std::string LowerHex(const uint8_t* bytes, size_t size) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(2 * size);
    for (size_t i = 0; i < size; ++i) {
        out.push_back(kDigits[bytes[i] >> 4]);
        out.push_back(kDigits[bytes[i] & 15]);
    }
    return out;
}

std::string SignedUpdateText(std::string_view version, const uint8_t sha512[kSha512Size]) {
    std::string text = kSignedTextTag;
    text.append(version);
    text.push_back('\n');
    text += LowerHex(sha512, kSha512Size);
    text.push_back('\n');
    return text;
}

bool ParsePublicKeyHex(std::string_view hex, uint8_t key[kPublicKeySize]) {
    return DecodeHex(hex, key, kPublicKeySize);
}

bool ParseSignatureText(std::string_view text, uint8_t signature[kSignatureSize]) {
    if (text.size() == 2 * kSignatureSize + 1 && text.back() == '\n') text.remove_suffix(1);
    return DecodeHex(text, signature, kSignatureSize);
}

bool VerifyEd25519(const uint8_t key[kPublicKeySize], const uint8_t* data, size_t size,
                   const uint8_t signature[kSignatureSize]) {
    static const uint8_t kEmpty = 0;
    return ed25519_sha512_verify(key, size, size ? data : &kEmpty, signature) == 1;
}

}  // namespace zavo
