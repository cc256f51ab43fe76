// The debug log: lines on standard error, written only when the environment
// variable ZAVO_DEBUG is set (to anything but "" or "0").
// Use: zavo::DebugLog("fetch %s failed: %s", url, why); printf-style, one line each.
#pragma once

namespace zavo {

// Whether the debug log is on; read once per process.
bool DebugLogEnabled();

// Writes one line (a newline is added) when the log is on. Thread-safe: each
// line is written with a single call.
void DebugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace zavo
