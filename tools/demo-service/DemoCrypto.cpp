#include "DemoCrypto.h"

#include <nettle/base64.h>
#include <nettle/cbc.h>
#include <nettle/des.h>
#include <nettle/eddsa.h>
#include <nettle/md5.h>
#include <nettle/sha1.h>
#include <nettle/sha2.h>
#include <sys/random.h>

#include <cctype>
#include <cerrno>

namespace zavo::demo {
namespace {

const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

}  // namespace

std::string HexLower(const std::string& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out.push_back(kDigits[c >> 4]);
        out.push_back(kDigits[c & 15]);
    }
    return out;
}

bool HexToBytes(const std::string& hex, std::string* bytes) {
    if (hex.size() % 2 != 0) return false;
    std::string out;
    for (size_t i = 0; i < hex.size(); i += 2) {
        int v = 0;
        for (size_t j = i; j < i + 2; ++j) {
            char c = hex[j];
            int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                    : (c >= 'a' && c <= 'f')                   ? c - 'a' + 10
                    : (c >= 'A' && c <= 'F')                   ? c - 'A' + 10
                                                               : -1;
            if (d < 0) return false;
            v = v * 16 + d;
        }
        out.push_back(static_cast<char>(v));
    }
    *bytes = out;
    return true;
}

std::string Md5Hex(const std::string& text) {
    md5_ctx ctx;
    md5_init(&ctx);
    md5_update(&ctx, text.size(), Bytes(text));
    std::string digest(MD5_DIGEST_SIZE, '\0');
    md5_digest(&ctx, digest.size(), reinterpret_cast<uint8_t*>(digest.data()));
    return HexLower(digest);
}

std::string Sha1HexUpper(const std::string& text) {
    sha1_ctx ctx;
    sha1_init(&ctx);
    sha1_update(&ctx, text.size(), Bytes(text));
    std::string digest(SHA1_DIGEST_SIZE, '\0');
    sha1_digest(&ctx, digest.size(), reinterpret_cast<uint8_t*>(digest.data()));
    std::string hex = HexLower(digest);
    for (char& c : hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return hex;
}

std::string Base64Encode(const std::string& bytes) {
    std::string out(BASE64_ENCODE_RAW_LENGTH(bytes.size()), '\0');
    base64_encode_raw(out.data(), bytes.size(), Bytes(bytes));
    return out;
}

bool Base64Decode(const std::string& text, std::string* bytes) {
    if (text.size() % 4 != 0) return false;
    for (char c : text) {
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/' || c == '=')) return false;
    }
    base64_decode_ctx ctx;
    base64_decode_init(&ctx);
    std::string out(BASE64_DECODE_LENGTH(text.size()), '\0');
    size_t length = out.size();
    if (!base64_decode_update(&ctx, &length, reinterpret_cast<uint8_t*>(out.data()), text.size(),
                              text.data()) ||
        !base64_decode_final(&ctx)) {
        return false;
    }
    out.resize(length);
    *bytes = out;
    return true;
}

bool DesCbcEncrypt(const std::string& plain, const std::string& key, const std::string& iv,
                   std::string* cipher) {
    if (key.size() < DES_KEY_SIZE || iv.size() != DES_BLOCK_SIZE) return false;
    des_ctx ctx;
    des_set_key(&ctx, Bytes(key));  // false only flags a weak key; the schedule is still set
    std::string padded = plain;
    size_t pad = DES_BLOCK_SIZE - plain.size() % DES_BLOCK_SIZE;
    padded.append(pad, static_cast<char>(pad));
    std::string chain = iv;
    std::string out(padded.size(), '\0');
    cbc_encrypt(&ctx, reinterpret_cast<nettle_cipher_func*>(des_encrypt), DES_BLOCK_SIZE,
                reinterpret_cast<uint8_t*>(chain.data()), padded.size(),
                reinterpret_cast<uint8_t*>(out.data()), Bytes(padded));
    *cipher = out;
    return true;
}

bool DesCbcDecrypt(const std::string& cipher, const std::string& key, const std::string& iv,
                   std::string* plain) {
    if (key.size() < DES_KEY_SIZE || iv.size() != DES_BLOCK_SIZE) return false;
    if (cipher.empty() || cipher.size() % DES_BLOCK_SIZE != 0) return false;
    des_ctx ctx;
    des_set_key(&ctx, Bytes(key));
    std::string chain = iv;
    std::string out(cipher.size(), '\0');
    cbc_decrypt(&ctx, reinterpret_cast<nettle_cipher_func*>(des_decrypt), DES_BLOCK_SIZE,
                reinterpret_cast<uint8_t*>(chain.data()), cipher.size(),
                reinterpret_cast<uint8_t*>(out.data()), Bytes(cipher));
    unsigned pad = static_cast<unsigned char>(out.back());
    if (pad < 1 || pad > DES_BLOCK_SIZE) return false;
    for (size_t i = out.size() - pad; i < out.size(); ++i) {
        if (static_cast<unsigned char>(out[i]) != pad) return false;
    }
    out.resize(out.size() - pad);
    *plain = out;
    return true;
}

std::string Ed25519PublicKey(const std::string& seed) {
    std::string pub(ED25519_KEY_SIZE, '\0');
    if (seed.size() != ED25519_KEY_SIZE) return {};
    ed25519_sha512_public_key(reinterpret_cast<uint8_t*>(pub.data()), Bytes(seed));
    return pub;
}

std::string Sha512Hex(const std::string& bytes) {
    sha512_ctx ctx;
    sha512_init(&ctx);
    sha512_update(&ctx, bytes.size(), Bytes(bytes));
    std::string digest(SHA512_DIGEST_SIZE, '\0');
    sha512_digest(&ctx, SHA512_DIGEST_SIZE, reinterpret_cast<uint8_t*>(digest.data()));
    return HexLower(digest);
}

std::string Ed25519Sign(const std::string& seed, const std::string& message) {
    std::string pub = Ed25519PublicKey(seed);
    if (pub.empty()) return {};
    std::string sig(ED25519_SIGNATURE_SIZE, '\0');
    ed25519_sha512_sign(Bytes(pub), Bytes(seed), message.size(), Bytes(message),
                        reinterpret_cast<uint8_t*>(sig.data()));
    return sig;
}

bool Ed25519Verify(const std::string& publicKey, const std::string& message,
                   const std::string& signature) {
    if (publicKey.size() != ED25519_KEY_SIZE || signature.size() != ED25519_SIGNATURE_SIZE) return false;
    return ed25519_sha512_verify(Bytes(publicKey), message.size(), Bytes(message), Bytes(signature)) == 1;
}

bool RandomBytes(size_t count, std::string* out) {
    std::string bytes(count, '\0');
    size_t done = 0;
    while (done < count) {
        ssize_t n = getrandom(bytes.data() + done, count - done, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    *out = bytes;
    return true;
}

}  // namespace zavo::demo
