// DES and Triple DES in cipher block chaining mode with PKCS #5 padding, the
// cipher the stream signatures use. No state; works on the caller's buffers.
// Use: unsigned char out[32] = {};
//      CDES().CbcCrypt(n, out, CDES::kEncrypt, iv, in, key, keyLength);
// Key of 8-15 bytes: single DES (first 8); 16-23: two-key Triple DES (k1 k2 k1);
// 24 or more: three-key Triple DES (first 24).
#pragma once

class CDES {
public:
    static constexpr int kEncrypt = 0;
    static constexpr int kDecrypt = 1;

    virtual ~CDES() = default;

    // Encrypt: pads length bytes of in with n = 8 - length % 8 bytes of value
    // n (a whole block when length is a multiple of 8) and writes length + n
    // bytes to out, which must hold them.
    // Decrypt: deciphers the whole blocks of length into out (zeroed by the
    // caller, at least length bytes), then removes the padding: over the text
    // up to its first zero byte (within the deciphered bytes), when the last
    // byte's value v is at most 8 and at most that length, its last v bytes
    // are zeroed.
    // False when out or in is null, length is negative, direction is neither
    // value, or the key is shorter than 8 bytes.
    bool CbcCrypt(int length, unsigned char* out, int direction, const unsigned char* iv,
                  const unsigned char* in, const char* key, int keyLength) const;
};
