// Conversion of page texts to the system code page (GBK), the encoding of
// every narrow text the client keeps in its records.
#pragma once

#include <string>

#include <QString>

namespace zavo {

// GBK bytes of text; a character GBK cannot express becomes '?'.
std::string ToSystemCodePage(const QString& text);

// The text of GBK bytes; an invalid sequence becomes U+FFFD.
QString FromSystemCodePage(const std::string& bytes);

}  // namespace zavo
