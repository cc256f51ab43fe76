// Page texts in the system code page (GBK), the encoding of every narrow
// text the client keeps in its records.
#pragma once

#include <string>

#include <QString>

namespace zavo {

// GBK bytes of text; a character GBK cannot express becomes '?'.
std::string ToSystemCodePage(const QString& text);

// The text of GBK bytes (a record's narrow text).
QString FromSystemCodePage(const char* gbk);

}  // namespace zavo
