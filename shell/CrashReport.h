// The crash handler of ZavoTV: on a fatal signal (or std::terminate) it writes a text report
// (signal, address, thread, stack frames, the process's mappings) into the dumps folder,
// then lets the signal's default action run so the system's core handling follows.
#pragma once

#include <cstddef>
#include <ctime>
#include <string>

namespace zavo {

// "$XDG_STATE_HOME/ZavoTV/dumps" (default ~/.local/state/ZavoTV/dumps).
std::string DefaultDumpFolder();

// "%s/%s.%02d月%02d日%02d时%02d分%02d秒%02d毫秒dmp.xml": the folder, the program file name,
// then month, day, hour, minute, second and millisecond of `local`.
std::string FormatDumpFileName(const std::string& folder, const std::string& program,
                               const std::tm& local, int milliseconds);

// The dump folder in use ("" before InstallCrashHandler), and the current file name.
const char* DumpFolder();
// Fills buf with the dump file name for now; async-signal-safe.
void MakeDumpFileName(char* buf, std::size_t size);

// Installs the handler for SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT on an alternate stack
// and as the terminate handler. Until PrepareDumpFolder, reports go beside programPath.
// Call once, first thing in main.
void InstallCrashHandler(const std::string& programPath);
// Creates the dumps folder (0700) and makes it the folder of later reports.
void PrepareDumpFolder(const std::string& folder);

}  // namespace zavo
