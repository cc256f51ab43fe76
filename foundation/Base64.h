// Base64 with the standard alphabet and "=" padding.
// Use: std::vector<char> out(Base64Encode(nullptr, data, n) + 1); Base64Encode(out.data(), data,
// n);
//      int n = Base64Decode(buf, text, len);  // -1 missing input or negative length, -2 invalid
//      text
// The caller sizes the output: 4 * ((n + 2) / 3) + 1 bytes to encode, 3 * (len / 4)
// bytes to decode (the counting call, with no output, gives the exact size).
#pragma once

// Writes the encoding of length bytes and a terminator into out (when not
// null) and returns the encoded length; -1 when data is null or length < 0.
int Base64Encode(char* out, const unsigned char* data, int length);

// Decodes length characters of text into out (when not null) and returns the
// number of bytes; -1 when text is null or length < 0; -2 when the text,
// after white space at its start and end is skipped, is not a multiple of four
// characters or holds anything but the alphabet and "=" (white space inside
// included). Decoding stops at the first "=".
int Base64Decode(unsigned char* out, const char* text, int length);
