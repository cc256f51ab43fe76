// Our ini reader and writer for Conf.ini and ChannelNum.ini, with the
// semantics of the classic private-profile functions: sections "[NAME]" and
// "key=value" lines, names compared without regard to ASCII case, values read
// and written key by key. Every write rewrites the whole file atomically
// (temporary file in the same folder, flushed, renamed) and keeps the other
// lines, comments included, as they were. A write holds an flock on
// "<ini>.lock" beside the file for its read-modify-write, so writers in two
// processes lose no key.
// Use: zavo::IniWriteString("MAIN", "VOLUME", "0.500000", zavo::GetConfIniPath());
//      int scale = zavo::IniReadInt("MAIN", "SCALE", 1, path);
#pragma once

#include <string>

namespace zavo {

// The value of key in section, with white space around it removed and one
// pair of matching surrounding quotes (" or ') stripped; defaultValue when the
// file, the section or the key is missing.
std::string IniReadString(const std::string& section, const std::string& key,
                          const std::string& defaultValue, const std::string& path);

// The value read as a decimal integer (leading white space, an optional sign,
// then digits; text without digits reads as 0, values beyond int are clamped);
// defaultValue when the key is missing.
int IniReadInt(const std::string& section, const std::string& key, int defaultValue,
               const std::string& path);

// Sets key in section to value, adding the section (at the end of the file)
// and the key (at the end of its section) when missing; creates the file when
// it does not exist. False when the file could not be written.
bool IniWriteString(const std::string& section, const std::string& key, const std::string& value,
                    const std::string& path);

// Removes the key from section (nothing when absent).
bool IniDeleteKey(const std::string& section, const std::string& key, const std::string& path);

// Removes the whole section with its keys.
bool IniDeleteSection(const std::string& section, const std::string& path);

}  // namespace zavo
