// Conversions between the text forms of the system: wide UI text (UTF-16,
// std::u16string; QString converts with fromStdU16String), UTF-8 documents,
// and narrow text in the system code page (GBK, the OEM code page as well).
// Use: label->setText(QString::fromStdU16String(Utf8ToWide(fieldText)));
//      char name[260]; if (WideToOem(title, name, sizeof name)) ...
// All functions are reentrant and keep no state between calls.
#pragma once

#include <cstddef>
#include <string>

// UTF-8 to UTF-16; nullptr gives "". A byte that starts no valid sequence
// becomes U+FFFD.
std::u16string Utf8ToWide(const char* utf8);

// UTF-16 to GBK into buf when the whole result and its terminator fit
// (returns buf); otherwise returns nullptr and leaves buf untouched.
// Characters GBK lacks, and unpaired surrogates, become "?".
char* WideToOem(const std::u16string& wide, char* buf, std::size_t size);

// The text after the last "/" or "\" (whichever comes later); text without
// either is returned whole; nullptr gives "".
std::string UrlFileName(const char* text);

namespace zavo {

// Appends one code point in UTF-8 (one to four bytes).
void AppendUtf8(std::string& out, char32_t codePoint);

// UTF-16 to UTF-8 (unpaired surrogates become U+FFFD); for logs and tests.
std::string WideToUtf8(const std::u16string& wide);

}  // namespace zavo
