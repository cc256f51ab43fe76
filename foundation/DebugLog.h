// The debug log: lines on standard error, written only when the environment
// variable ZAVO_DEBUG is set (to anything but "" or "0").
// Use: zavo::DebugLog("fetch %s failed: %s", zavo::LogUrl(url).c_str(), why);
// printf-style, one line each. Line breaks and other control bytes in the
// line (texts from pages and servers) are written escaped ("\n", "\x01"), so
// a text can never forge a line of its own.
#pragma once

#include <string>

namespace zavo {

// Whether the debug log is on; read once per process.
bool DebugLogEnabled();

// Writes one line (a newline is added) when the log is on. Thread-safe: each
// line is written with a single call.
void DebugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A URL as the log may show it: without its query and fragment, where signed
// stream tokens and keys travel.
std::string LogUrl(const char* url);

}  // namespace zavo
