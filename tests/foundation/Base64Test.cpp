/*
 * Pins down the two Base64 functions by their return values as well as their output. Both accept a
 * null output and then just return the result length, so the tests make that call and the writing
 * call and expect the same number. A result of -1 stands for bad arguments and -2 for malformed
 * text, while 0 is a valid empty result. Encode wraps the two calls for the encoding tests and the
 * round trip.
 */
#include "Base64.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Measures, allocates n + 1 bytes and encodes. The buffer is filled with 'x' so that the zero at
// index n is known to come from the encoder; n itself does not count that zero.
std::string Encode(const std::string& bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    int n = Base64Encode(nullptr, data, static_cast<int>(bytes.size()));
    std::string out(static_cast<size_t>(n) + 1, 'x');
    EXPECT_EQ(Base64Encode(out.data(), data, static_cast<int>(bytes.size())), n);
    EXPECT_EQ(out[static_cast<size_t>(n)], '\0');
    out.resize(static_cast<size_t>(n));
    return out;
}

TEST(Base64, EncodesTheRfcVectors) {
    struct Case {
        const char* plain;
        const char* encoded;
    } cases[] = {{"", ""},
                 {"f", "Zg=="},
                 {"fo", "Zm8="},
                 {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="},
                 {"fooba", "Zm9vYmE="},
                 {"foobar", "Zm9vYmFy"}};
    for (const Case& c : cases) EXPECT_EQ(Encode(c.plain), c.encoded) << c.plain;
    // FB FF splits into the 6-bit values 62, 63 and 60, which brings in + and /, the two
    // characters the words above do not reach.
    EXPECT_EQ(Encode(std::string("\xFB\xFF", 2)), "+/8=");
    unsigned char byte = 0;
    // A null input is refused even at length 0, while an empty text with a real pointer gives 0.
    EXPECT_EQ(Base64Encode(nullptr, nullptr, 0), -1);
    EXPECT_EQ(Base64Encode(nullptr, &byte, -1), -1);
}

TEST(Base64, DecodeResultsAndErrorCodes) {
    struct Case {
        const char* text;
        int result;
        const char* plain;
    } cases[] = {
        {"Zm9vYmFy", 6, "foobar"},
        {"Zm9vYg==", 4, "foob"},
        {"Zm8=", 2, "fo"},
        {"  \r\nZm9v\t\n ", 3, "foo"},  // white space around the text is skipped
        {"Zm 9v", -2, ""},              // inside it is not
        {"Zm9", -2, ""},                // not a multiple of four
        {"Zm9v!A==", -2, ""},
        {"Zm9\x80", -2, ""},
        {"Zg==Zm9v", 1, "f"},  // decoding stops at the first "="
        {"====", 0, ""},
        {"", 0, ""},
        {"   ", 0, ""},
    };
    for (const Case& c : cases) {
        unsigned char out[32];
        std::memset(out, 0, sizeof out);
        int len = static_cast<int>(std::strlen(c.text));
        EXPECT_EQ(Base64Decode(nullptr, c.text, len), c.result) << c.text;
        EXPECT_EQ(Base64Decode(out, c.text, len), c.result) << c.text;
        if (c.result > 0) {
            EXPECT_EQ(std::string(reinterpret_cast<char*>(out), static_cast<size_t>(c.result)),
                      c.plain);
        }
    }
    unsigned char out[4];
    EXPECT_EQ(Base64Decode(out, nullptr, 4), -1);
    EXPECT_EQ(Base64Decode(out, "Zm9v", -1), -1);
    EXPECT_EQ(Base64Decode(out, std::string("Zm\0v", 4).c_str(), 4),
              -2);                                   // the length, not the terminator
    EXPECT_EQ(Base64Decode(out, "Zm9vXXXX", 4), 3);  // only length characters are read
}

TEST(Base64, RoundTripOfEveryByteValue) {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
    // Steps of 37 give the lengths 0, 37, 74, 111 and so on, whose remainders by 3 are 0, 1, 2, 0,
    // so each form of padding is met.
    for (size_t n = 0; n <= bytes.size(); n += 37) {
        std::string part = bytes.substr(0, n);
        std::string text = Encode(part);
        std::string back(part.size() + 3, '\0');
        int got = Base64Decode(reinterpret_cast<unsigned char*>(back.data()), text.c_str(),
                               static_cast<int>(text.size()));
        ASSERT_EQ(got, static_cast<int>(part.size()));
        EXPECT_EQ(back.substr(0, part.size()), part);
    }
}

}  // namespace
