// Orders dot-separated version texts against the client version this updater
// ships with, component by component.
#pragma once

namespace zavo {

// The version of the main program that ships with this updater.
inline constexpr char kClientVersion[] = "1.1.3.0";

// 1 when given is newer than client, -1 when older, 0 when equal. Components
// are compared pairwise; the comparison stops with 0 as soon as either text is
// exhausted, so "1.1.3" and "1.1.3.0.1" both equal "1.1.3.0". A null text
// counts as exhausted.
int CompareVersionTexts(const char* given, const char* client);

}  // namespace zavo

// CompareVersionTexts(version, kClientVersion).
int CompareVersion(const char* version);
