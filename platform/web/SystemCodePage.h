// Page texts in the system code page (GBK), the encoding of every narrow
// text the client keeps in its records.
#pragma once

#include <string>

#include <QString>

namespace zavo {

// GBK bytes of text; a character GBK cannot express becomes '?'.
std::string ToSystemCodePage(const QString& text);

}  // namespace zavo
