/*
 * Hashes a byte sequence with Nettle in one pass (init, update, digest) and prints the raw digest
 * as hexadecimal text. Both public functions share Hex for the printing and keep their context on
 * the stack, so concurrent calls share no state.
 */
#include "Digest.h"

#include <nettle/md5.h>
#include <nettle/sha1.h>

namespace zavo {
namespace {

std::string Hex(const uint8_t* digest, std::size_t size, bool upperCase) {
    const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        // High four bits first: 0xA7 gives "a7", or "A7" in upper case.
        out.push_back(digits[digest[i] >> 4]);
        out.push_back(digits[digest[i] & 15]);
    }
    return out;
}

}  // namespace

std::string Md5Hex(std::string_view bytes, bool upperCase) {
    md5_ctx ctx;
    md5_init(&ctx);
    md5_update(&ctx, bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()));
    uint8_t digest[MD5_DIGEST_SIZE];
    md5_digest(&ctx, sizeof digest, digest);
    return Hex(digest, sizeof digest, upperCase);
}

std::string Sha1Hex(std::string_view bytes, bool upperCase) {
    sha1_ctx ctx;
    sha1_init(&ctx);
    sha1_update(&ctx, bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()));
    uint8_t digest[SHA1_DIGEST_SIZE];
    sha1_digest(&ctx, sizeof digest, digest);
    return Hex(digest, sizeof digest, upperCase);
}

}  // namespace zavo
