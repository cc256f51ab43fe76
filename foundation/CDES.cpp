#include "CDES.h"

#include <nettle/cbc.h>
#include <nettle/des.h>

#include <cstring>
#include <vector>

namespace {

void Encipher(const void* ctx, size_t length, uint8_t* dst, const uint8_t* src) {
    des3_encrypt(static_cast<const des3_ctx*>(ctx), length, dst, src);
}

void Decipher(const void* ctx, size_t length, uint8_t* dst, const uint8_t* src) {
    des3_decrypt(static_cast<const des3_ctx*>(ctx), length, dst, src);
}

}  // namespace

bool CDES::CbcCrypt(int length, unsigned char* out, int direction, const unsigned char* iv,
                    const unsigned char* in, const char* key, int keyLength) const {
    if (out == nullptr || in == nullptr || iv == nullptr || key == nullptr || length < 0 ||
        keyLength < 8 || (direction != kEncrypt && direction != kDecrypt)) {
        return false;
    }
    // Single DES is Triple DES with one key three times: E(k) D(k) E(k) = E(k).
    uint8_t keys[24];
    const uint8_t* k = reinterpret_cast<const uint8_t*>(key);
    if (keyLength < 16) {
        std::memcpy(keys, k, 8);
        std::memcpy(keys + 8, k, 8);
        std::memcpy(keys + 16, k, 8);
    } else if (keyLength < 24) {
        std::memcpy(keys, k, 16);
        std::memcpy(keys + 16, k, 8);
    } else {
        std::memcpy(keys, k, 24);
    }
    des3_ctx ctx;
    des3_set_key(&ctx, keys);  // weak keys are used as given, like any other
    uint8_t chain[DES3_BLOCK_SIZE];
    std::memcpy(chain, iv, sizeof chain);

    size_t n = static_cast<size_t>(length);
    if (direction == kEncrypt) {
        size_t pad = 8 - n % 8;
        std::vector<uint8_t> plain(n + pad, static_cast<uint8_t>(pad));
        if (n > 0)
            std::memcpy(plain.data(), in, n);
        cbc_encrypt(&ctx, Encipher, DES3_BLOCK_SIZE, chain, plain.size(), out, plain.data());
        return true;
    }
    size_t whole = n / 8 * 8;
    if (whole == 0)
        return true;
    std::vector<uint8_t> cipher(in, in + whole);
    cbc_decrypt(&ctx, Decipher, DES3_BLOCK_SIZE, chain, whole, out, cipher.data());
    size_t textLength = strnlen(reinterpret_cast<const char*>(out), whole);
    if (textLength > 0) {
        size_t v = out[textLength - 1];
        if (v <= 8 && v <= textLength)
            std::memset(out + textLength - v, 0, v);
    }
    return true;
}
