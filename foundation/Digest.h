// MD5 (RFC 1321) and SHA-1 (FIPS 180) of bytes, printed as hexadecimal text.
// Use: zavo::Md5Hex(text) gives 32 lower-case digits; zavo::Sha1Hex(text, true) 40 upper-case.
#pragma once

#include <string>
#include <string_view>

namespace zavo {

// bytes may hold any byte values, zero included.
std::string Md5Hex(std::string_view bytes, bool upperCase = false);
std::string Sha1Hex(std::string_view bytes, bool upperCase = false);

}  // namespace zavo
