#include "AutoStartEntry.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "AtomicFile.h"

namespace zavo {

namespace {

constexpr const char* kReserved = " \t\n\"'\\><~|&;$*?#()`";

std::string ConfigFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/')
        return config;
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.config";
}

bool MakeFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST)
        return true;
    return false;
}

}  // namespace

std::string AutoStartPath() {
    return ConfigFolder() + "/autostart/ZavoTV.desktop";
}

std::string DesktopExecValue(const std::string& programPath) {
    std::string arg;
    const bool quote = programPath.find_first_of(kReserved) != std::string::npos;
    for (char c : programPath) {
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\'))
            arg += '\\';
        if (c == '%')
            arg += '%';  // a literal percent, not a field code
        arg += c;
    }
    if (quote)
        arg = '"' + arg + '"';
    // The value is a string of the file: its backslashes are escaped once more, and a line
    // break cannot stand in a value.
    std::string value;
    for (char c : arg) {
        if (c == '\\') {
            value += "\\\\";
        } else if (c == '\n') {
            value += "\\n";
        } else {
            value += c;
        }
    }
    return value;
}

std::string AutoStartEntryText(const std::string& programPath) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=ZavoTV\n"
           "Exec=" +
           DesktopExecValue(programPath) +
           "\n"
           "Icon=ZavoTV\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

bool WriteAutoStartEntry(const std::string& programPath) {
    const std::string config = ConfigFolder();
    if (!MakeFolder(config) || !MakeFolder(config + "/autostart"))
        return false;
    const std::string text = AutoStartEntryText(programPath);
    const std::string path = AutoStartPath();
    // The temporary file is renamed over the place: a link there is replaced, not followed.
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
        ::unlink(path.c_str());
    AtomicFile file;
    file.SetMode(0644);
    if (!file.Open(path) || !file.Write(text.data(), text.size()))
        return false;
    return file.Commit(true);
}

bool RemoveAutoStartEntry() {
    const std::string path = AutoStartPath();
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

}  // namespace zavo
