/*
 * Checks the digest functions and CDES::CbcCrypt against known answers and edge cases. Each
 * known-answer row is encrypted, compared with the expected hex, then decrypted with the same key
 * and IV and compared with the plain text. Encryption pads to the next multiple of 8, adding a
 * full block if the input already is one, so the output needs up to 8 bytes more than the input.
 * The key length picks the cipher: 8 to 15 bytes give single DES, 16 to 23 two-key and 24 or more
 * three-key Triple DES.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CDES.h"
#include "Digest.h"

namespace {

std::string Hex(const unsigned char* p, size_t n) {
    static const char* d = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        s.push_back(d[p[i] >> 4]);
        s.push_back(d[p[i] & 15]);
    }
    return s;
}

// Reads two digits per byte, so "e5c7" gives E5 C7; a lone last digit is dropped.
std::vector<unsigned char> Bytes(const std::string& hex) {
    std::vector<unsigned char> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return out;
}

TEST(Digest, KnownVectors) {
    EXPECT_EQ(zavo::Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(zavo::Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(zavo::Md5Hex("abc", true), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(zavo::Sha1Hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(zavo::Sha1Hex("abc", true), "A9993E364706816ABA3E25717850C26C9CD0D89D");
    EXPECT_EQ(zavo::Sha1Hex(std::string(1000, 'a')).size(), 40u);
}

struct CbcCase {
    const char* name;
    std::string key;
    std::string iv;            // hex
    std::string plain;         // bytes
    // Empty means no known answer: two empty strings are then compared, and the row tests just the
    // round trip.
    std::string cipherPrefix;  // hex of the first cipher bytes (the padding block follows)
};

class CbcKnownAnswer : public ::testing::TestWithParam<CbcCase> {};

TEST_P(CbcKnownAnswer, EncryptsAndDecryptsBack) {
    const CbcCase& c = GetParam();
    std::vector<unsigned char> iv = Bytes(c.iv);
    const auto* in = reinterpret_cast<const unsigned char*>(c.plain.data());
    int n = static_cast<int>(c.plain.size());
    // 24 bytes give 24 + 8 - 0 = 32 and 5 bytes give 5 + 8 - 5 = 8, so there are 1 to 8 padding
    // bytes.
    size_t padded = c.plain.size() + 8 - c.plain.size() % 8;
    std::vector<unsigned char> cipher(padded + 8, 0xEE);
    CDES des;
    ASSERT_TRUE(des.CbcCrypt(n, cipher.data(), CDES::kEncrypt, iv.data(), in, c.key.data(),
                             static_cast<int>(c.key.size())));
    EXPECT_EQ(Hex(cipher.data(), c.cipherPrefix.size() / 2), c.cipherPrefix) << c.name;
    EXPECT_EQ(cipher[padded], 0xEE) << "wrote past the padded length";

    std::vector<unsigned char> plain(padded, 0);
    // The same IV buffer is used again, so the match also relies on the encryption leaving it
    // unchanged.
    ASSERT_TRUE(des.CbcCrypt(static_cast<int>(padded), plain.data(), CDES::kDecrypt, iv.data(),
                             cipher.data(), c.key.data(), static_cast<int>(c.key.size())));
    // Building the string stops at the first zero byte. Decryption has to clear the padding for
    // this to match, and as there is at least one padding byte, a terminator fits in the buffer.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(plain.data())), c.plain) << c.name;
}

// These constants are built from top to bottom, so kDesKey must stay above k1.
const std::string kDesKey("\x01\x23\x45\x67\x89\xab\xcd\xef", 8);
const std::string k1 = kDesKey;
const std::string k2("\x23\x45\x67\x89\xab\xcd\xef\x01", 8);
const std::string k3("\x45\x67\x89\xab\xcd\xef\x01\x23", 8);

INSTANTIATE_TEST_SUITE_P(
    Vectors, CbcKnownAnswer,
    ::testing::Values(
        // Single DES, CBC example of FIPS 81.
        CbcCase{"des", kDesKey, "1234567890abcdef", "Now is the time for all ",
                "e5c7cdde872bf27c43e934008c389c0f683788499a7c05f6"},
        // Keys of 9 to 15 bytes use the first 8.
        CbcCase{"des-long-key", kDesKey + "xyz", "1234567890abcdef", "Now is the time for all ",
                "e5c7cdde872bf27c43e934008c389c0f683788499a7c05f6"},
        // Three-key Triple DES, first block of the SP 800-67 example (zero IV: ECB).
        CbcCase{"tdea3", k1 + k2 + k3, "0000000000000000", "The qufck brown fox jump",
                "a826fd8ce53b855f"},
        CbcCase{"tdea3-long-key", k1 + k2 + k3 + "more", "0000000000000000",
                "The qufck brown fox jump", "a826fd8ce53b855f"},
        // One key three times is single DES.
        CbcCase{"tdea-same-keys", k1 + k1 + k1, "1234567890abcdef", "Now is the time for all ",
                "e5c7cdde872bf27c43e934008c389c0f683788499a7c05f6"},
        CbcCase{"short", "12345678", "0000000000000000", "hello", ""}));

TEST(Cbc, TwoKeyTripleDesReusesTheFirstKeyAsTheThird) {
    CDES des;
    unsigned char iv[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const unsigned char in[] = "sixteen bytes!!!";
    unsigned char a[24] = {}, b[24] = {};
    ASSERT_TRUE(des.CbcCrypt(16, a, CDES::kEncrypt, iv, in, (k1 + k2).data(), 16));
    ASSERT_TRUE(des.CbcCrypt(16, b, CDES::kEncrypt, iv, in, (k1 + k2 + k1).data(), 24));
    EXPECT_EQ(Hex(a, 24), Hex(b, 24));
    unsigned char c[24] = {};
    // 21 bytes are too few for a third key, so the last 5 are ignored.
    ASSERT_TRUE(des.CbcCrypt(16, c, CDES::kEncrypt, iv, in, (k1 + k2 + "12345").data(), 21));
    EXPECT_EQ(Hex(a, 24), Hex(c, 24));
}

TEST(Cbc, SixteenBytesGiveAFullPaddingBlock) {
    CDES des;
    unsigned char iv[8] = {};
    const unsigned char in[16] = {};
    unsigned char out[32];
    std::memset(out, 0xEE, sizeof out);
    ASSERT_TRUE(des.CbcCrypt(16, out, CDES::kEncrypt, iv, in, "12345678", 8));
    // 16 bytes of input give 24 of output: byte 23 belongs to the padding block and byte 24 must
    // be left alone.
    EXPECT_NE(out[23], 0xEE);
    EXPECT_EQ(out[24], 0xEE);
    unsigned char back[24] = {};
    ASSERT_TRUE(des.CbcCrypt(24, back, CDES::kDecrypt, iv, out, "12345678", 8));
    // The text ends at its first zero byte, so the padding stays: the rule
    // only trims what follows a non-zero text.
    unsigned char expected[24] = {};
    for (int i = 16; i < 24; ++i) expected[i] = 8;
    EXPECT_EQ(Hex(back, 24), Hex(expected, 24));
}

TEST(Cbc, RefusesMissingBuffersAndShortKeys) {
    CDES des;
    unsigned char iv[8] = {}, buf[16] = {};
    // Each call spoils one argument of an otherwise valid set: output, input, key length, text
    // length, mode.
    EXPECT_FALSE(des.CbcCrypt(8, nullptr, CDES::kEncrypt, iv, buf, "12345678", 8));
    EXPECT_FALSE(des.CbcCrypt(8, buf, CDES::kEncrypt, iv, nullptr, "12345678", 8));
    EXPECT_FALSE(des.CbcCrypt(8, buf, CDES::kEncrypt, iv, buf, "1234567", 7));
    EXPECT_FALSE(des.CbcCrypt(-1, buf, CDES::kEncrypt, iv, buf, "12345678", 8));
    EXPECT_FALSE(des.CbcCrypt(8, buf, 2, iv, buf, "12345678", 8));
}

TEST(Cbc, DecryptingGarbageStaysInsideTheOutput) {
    CDES des;
    unsigned char iv[8] = {};
    // Garbage decrypts to arbitrary last bytes, so a padding count read from them can be larger
    // than a block or the text. The heap buffer has no spare room, which lets a memory checker see
    // a stray write.
    for (int seed = 0; seed < 64; ++seed) {
        unsigned char in[16];
        for (int i = 0; i < 16; ++i) in[i] = static_cast<unsigned char>(seed * 31 + i * 7);
        std::vector<unsigned char> out(16, 0);  // exactly the input's size
        EXPECT_TRUE(des.CbcCrypt(16, out.data(), CDES::kDecrypt, iv, in, "12345678", 8));
        EXPECT_TRUE(
            des.CbcCrypt(7, out.data(), CDES::kDecrypt, iv, in, "12345678", 8));  // no whole block
    }
}

}  // namespace
