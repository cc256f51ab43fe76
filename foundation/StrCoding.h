// The two UTF-8 conversions used for query values: GBK text to UTF-8, and
// GBK text to the percent-encoded UTF-8 of a query value.
// Use: StrCoding().UrlEncodeUtf8(keyword) gives "a+b" for "a b", "%E4%B8%AD" for 中.
#pragma once

#include <string>

class StrCoding {
public:
    virtual ~StrCoding() = default;

    // Appends the UTF-8 form of length bytes of GBK text to out. A byte below
    // 0x80 is copied; a byte with the high bit set starts a two-byte character
    // (one UTF-16 unit, appended as one to three UTF-8 bytes). A pair GBK does
    // not define, or a lead byte without its second byte, gives "?".
    void GbkToUtf8(const char* text, int length, std::string& out) const;

    // GbkToUtf8, then: ASCII letters and digits copied, white space as "+",
    // every other byte as "%XX" (upper-case hex). nullptr gives "".
    std::string UrlEncodeUtf8(const char* text) const;
};
