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
// operations in a missing folder simply fail). The texts live for the process.
const char* GetTempFolder();
const char* GetCacheFolder();
const char* GetDataFolder();
std::u16string GetDataFolderW();

// The path of "ChannelNum.ini" in the data folder. The first call of the
// process deletes any existing file and creates a new empty one, readable by
// every local user and writable only by its owner (mode 0644); later calls
// return the same path without touching the file.
const char* GetChannelIniPath();

// Installs the Flash control. No such control exists on this platform:
// always false, nothing is done.
bool RegisterFlashControl();

namespace zavo {

// "Conf.ini" in the data folder (the options file, section "MAIN").
std::string GetConfIniPath();

}  // namespace zavo
