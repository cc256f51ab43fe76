#include "Folders.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "DebugLog.h"
#include "TextCoding.h"

namespace {

// The XDG base folder named by env, or home + fallback when the variable is
// unset or not an absolute path (the base-directory rules ignore relative ones).
std::string XdgBase(const char* env, const char* fallback) {
    const char* v = std::getenv(env);
    if (v != nullptr && v[0] == '/')
        return v;
    const char* home = std::getenv("HOME");
    std::string h = home != nullptr && home[0] == '/' ? home : "";
    if (h.empty()) {
        struct passwd pw;
        struct passwd* found = nullptr;
        std::vector<char> buf(16384);
        if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found != nullptr &&
            found->pw_dir != nullptr && found->pw_dir[0] == '/') {
            h = found->pw_dir;
        } else {
            h = "/tmp";
        }
    }
    while (h.size() > 1 && h.back() == '/') h.pop_back();
    return h + "/" + fallback;
}

// Creates every missing folder of path (the base folders the user chose)
// with mode 0700, the base-directory rule.
void MakeFolders(const std::string& path) {
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            std::string part = path.substr(0, i);
            if (part.empty() || part.back() == '/')
                continue;
            struct stat st;
            if (::lstat(part.c_str(), &st) == 0)
                continue;
            if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
                zavo::DebugLog("cannot create folder %s: %s", part.c_str(), std::strerror(errno));
            }
        }
    }
}

// $TMPDIR when it is an absolute path, else /tmp.
std::string TempBase() {
    const char* v = std::getenv("TMPDIR");
    std::string base = v != nullptr && v[0] == '/' ? v : "/tmp";
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return base;
}

// Every level of path from ownFrom on (our own folders, below the base that
// the user chose) must be a real folder of this user; otherwise a private
// folder made with mkdtemp stands in for path. Returns the folder used, or
// "" when not even that could be made.
std::string OwnFolder(const std::string& path, size_t ownFrom, const char* label) {
    MakeFolders(path.substr(0, ownFrom));
    // Level by level, so nothing is ever made through a refused level.
    std::string refused;
    for (size_t i = ownFrom + 1; i <= path.size() && refused.empty(); ++i) {
        if (i == path.size() || path[i] == '/') {
            std::string part = path.substr(0, i);
            if (part.empty() || part.back() == '/')
                continue;
            if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
                // Not there and not creatable: later file operations in it
                // simply fail, as with any folder that could not be made.
                zavo::DebugLog("cannot create folder %s: %s", part.c_str(), std::strerror(errno));
                return path;
            }
            if (!zavo::IsOwnFolder(part))
                refused = part;
        }
    }
    if (refused.empty())
        return path;
    std::string pattern = TempBase() + "/ZavoTV-" + label + "-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (::mkdtemp(buf.data()) == nullptr) {
        zavo::DebugLog(
            "folder %s is a link or not this user's, and no private folder could be made: %s",
            refused.c_str(), std::strerror(errno));
        return {};
    }
    zavo::DebugLog("folder %s is a link or not this user's; using %s instead", refused.c_str(),
                   buf.data());
    return buf.data();
}

std::string ResolveUnder(const char* env, const char* fallback, const char* own,
                         const char* label) {
    std::string base = XdgBase(env, fallback);
    return OwnFolder(base + "/" + own, base.size(), label);
}

// folder + "/", or "" for no folder.
std::string WithSeparator(const std::string& folder) {
    return folder.empty() ? folder : folder + "/";
}

// Process-lifetime texts: never destroyed, so that workers still reading them
// while the process exits read valid memory.
std::string& Lifetime() {
    return *new std::string;
}

}  // namespace

char* GetModuleFolder(char* buf, std::size_t size) {
    if (buf == nullptr || size == 0)
        return nullptr;
    ssize_t n = ::readlink("/proc/self/exe", buf, size);
    if (n <= 0 || static_cast<size_t>(n) >= size)
        return nullptr;
    buf[n] = '\0';
    char* slash = std::strrchr(buf, '/');
    if (slash == nullptr)
        return nullptr;
    slash[1] = '\0';
    return buf;
}

std::u16string GetModuleFolderW() {
    char buf[10240];
    if (GetModuleFolder(buf, sizeof buf) == nullptr)
        return {};
    return Utf8ToWide(buf);
}

const char* GetTempFolder() {
    static std::once_flag once;
    static std::string& path = Lifetime();
    std::call_once(once,
                   [] { path = ResolveUnder("XDG_CACHE_HOME", ".cache", "ZavoTV/temp", "temp"); });
    return path.c_str();
}

const char* GetCacheFolder() {
    static std::once_flag once;
    static std::string& path = Lifetime();
    std::call_once(once, [] {
        std::string temp = GetTempFolder();
        path = WithSeparator(OwnFolder(temp + "/xml_new", temp.size(), "cache"));
    });
    return path.c_str();
}

const char* GetDataFolder() {
    static std::once_flag once;
    static std::string& path = Lifetime();
    std::call_once(once, [] {
        path = WithSeparator(ResolveUnder("XDG_DATA_HOME", ".local/share", "ZavoTV", "data"));
    });
    return path.c_str();
}

std::u16string GetDataFolderW() {
    return Utf8ToWide(GetDataFolder());
}

const char* GetStateFolder() {
    static std::once_flag once;
    static std::string& path = Lifetime();
    std::call_once(once, [] {
        path = WithSeparator(ResolveUnder("XDG_STATE_HOME", ".local/state", "ZavoTV", "state"));
    });
    return path.c_str();
}

const char* GetRuntimeFolder() {
    static std::once_flag once;
    static std::string& path = Lifetime();
    std::call_once(once, [] { path = zavo::FindRuntimeFolder(); });
    return path.c_str();
}

const char* GetChannelIniPath() {
    static std::once_flag once;
    static std::string& path = Lifetime();
    std::call_once(once, [] {
        path = std::string(GetDataFolder()) + "ChannelNum.ini";
        ::unlink(path.c_str());
        // O_EXCL with O_NOFOLLOW: a file or link planted between the unlink and
        // the open is not followed; the write then fails like a missing folder.
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::fchmod(fd, 0644);  // the umask must not take the read right from others
            ::close(fd);
        } else {
            zavo::DebugLog("cannot create %s: %s", path.c_str(), std::strerror(errno));
        }
    });
    return path.c_str();
}

bool RegisterFlashControl() {
    return false;
}

namespace zavo {

bool IsOwnFolder(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
    ::close(fd);
    return ok;
}

std::string FindRuntimeFolder() {
    const char* env = std::getenv("XDG_RUNTIME_DIR");
    if (env != nullptr && env[0] == '/' && IsPrivateFolder(env)) {
        std::string path = env;
        while (path.size() > 1 && path.back() == '/') path.pop_back();
        return path + "/";
    }
    if (env != nullptr && env[0] != '\0')
        DebugLog("runtime folder %s is not a private folder of this user; not used", env);
    std::string base = XdgBase("XDG_CACHE_HOME", ".cache");
    std::string folder = OwnFolder(base + "/ZavoTV/run", base.size(), "run");
    if (folder.empty())
        return {};
    // Ours, so narrowed to 0700 when an earlier run left it wider.
    if (!IsPrivateFolder(folder)) {
        int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            ::fchmod(fd, 0700);
            ::close(fd);
        }
    }
    return folder + "/";
}

std::string UseOwnFolder(const std::string& path, const char* label) {
    std::string folder = path;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    size_t slash = folder.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return {};
    return OwnFolder(folder, slash, label != nullptr ? label : "folder");
}

bool IsPrivateFolder(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
              (st.st_mode & 0777) == 0700;
    ::close(fd);
    return ok;
}

std::string GetConfIniPath() {
    return std::string(GetDataFolder()) + "Conf.ini";
}

}  // namespace zavo
