// The per-user start-with-logon entry: an XDG autostart file
// "$XDG_CONFIG_HOME/autostart/ZavoTV.desktop" (default ~/.config) that starts the program.
#pragma once

#include <string>

namespace zavo {

// The entry's path for this process's environment.
std::string AutoStartPath();

// The Exec value for an absolute program path, quoted by the Desktop Entry rules: quoted
// when it holds a reserved character, '"', '`', '$' and '\' escaped inside the quotes,
// '%' doubled, and then the string escapes of the file (a '\' written twice).
std::string DesktopExecValue(const std::string& programPath);

// The whole entry for the program.
std::string AutoStartEntryText(const std::string& programPath);

// Writes the entry atomically (a link at the entry's place is replaced, not followed), the
// folder created when missing. False when it could not be written.
bool WriteAutoStartEntry(const std::string& programPath);
// Removes the entry (a link is removed, not its target). True when no entry is left.
bool RemoveAutoStartEntry();

}  // namespace zavo
