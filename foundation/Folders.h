// The folders both programs keep their files in, resolved once per process
// (under a once-only guard, safe from any thread) and created on first use:
//   module folder  the running program's folder, ending in "/"
//   temp folder    $XDG_CACHE_HOME/ZavoTV/temp (default ~/.cache), no trailing "/"
//   cache folder   <temp folder>/xml_new/  (the response cache)
//   data folder    $XDG_DATA_HOME/ZavoTV/ (default ~/.local/share): Conf.ini,
//                  ChannelNum.ini, PlayListInfoXML
// Paths are the file system's bytes (UTF-8 on this platform); the wide
// variants are UTF-16. Use: std::string p = std::string(GetCacheFolder()) + name;
#pragma once

#include <cstddef>
#include <string>

// Fills buf with the module folder (ending in "/") and returns buf; returns
// nullptr when the program path does not fit (it would fill the whole buffer).
char* GetModuleFolder(char* buf, std::size_t size);
// The module folder as wide text.
std::u16string GetModuleFolderW();

// Resolved once, created when missing (creation errors are ignored: later file
// operations in a missing folder simply fail). Our folders are created 0700.
// Each of our levels (ZavoTV, temp, xml_new) must be a real folder owned by
// this user: a link or another user's folder is refused and a private folder
// made with mkdtemp under $TMPDIR (default /tmp) is used instead, with a line
// in the debug log. The texts stay valid until the process has ended (they
// are never destroyed, not even at exit).
const char* GetTempFolder();
const char* GetCacheFolder();
const char* GetDataFolder();
std::u16string GetDataFolderW();
// $XDG_STATE_HOME/ZavoTV/ (default ~/.local/state), ending in "/": crash reports.
const char* GetStateFolder();

// The folder of the instance locks and sockets, ending in "/": $XDG_RUNTIME_DIR
// when it is a real folder owned by this user with mode 0700; otherwise
// $XDG_CACHE_HOME/ZavoTV/run (a private 0700 folder of ours, by the rules
// above), never a folder another user could have made. "" when none could be
// made. Resolved once per process.
const char* GetRuntimeFolder();

// The path of "ChannelNum.ini" in the data folder. The first call of the
// process deletes any existing file and creates a new empty one, readable by
// every local user and writable only by its owner (mode 0644); later calls
// return the same path without touching the file.
const char* GetChannelIniPath();

// Installs the Flash control. No such control exists on this platform:
// always false, nothing is done.
bool RegisterFlashControl();

namespace zavo {

// Whether path is a real folder (not a link) owned by this user.
bool IsOwnFolder(const std::string& path);
// IsOwnFolder, and only its owner may enter it (mode 0700).
bool IsPrivateFolder(const std::string& path);
// The rule of GetRuntimeFolder applied now, to the current environment.
std::string FindRuntimeFolder();

// A folder of ours inside one of ours (for example GetTempFolder() +
// "/update"): created 0700 when missing; when it is a link or another user's,
// a private folder made with mkdtemp under $TMPDIR (named after label) is
// returned instead, with a line in the debug log. "" when neither works.
std::string UseOwnFolder(const std::string& path, const char* label);

// "Conf.ini" in the data folder (the options file, section "MAIN").
std::string GetConfIniPath();

}  // namespace zavo
