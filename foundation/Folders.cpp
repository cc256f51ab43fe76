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

// Creates every missing folder of path. Base folders that are missing get
// 0700 (the base-directory rule); our own folders get the usual 0777 - umask.
void MakeFolders(const std::string& path, size_t ownFrom) {
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            std::string part = path.substr(0, i);
            if (part.empty() || part.back() == '/')
                continue;
            struct stat st;
            if (::stat(part.c_str(), &st) == 0)
                continue;
            if (::mkdir(part.c_str(), i > ownFrom ? 0777 : 0700) != 0 && errno != EEXIST) {
                zavo::DebugLog("cannot create folder %s: %s", part.c_str(), std::strerror(errno));
            }
        }
    }
}

std::string ResolveUnder(const char* env, const char* fallback, const char* own) {
    std::string base = XdgBase(env, fallback);
    std::string path = base + "/" + own;
    MakeFolders(path, base.size());
    return path;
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
    static std::string path;
    std::call_once(once, [] { path = ResolveUnder("XDG_CACHE_HOME", ".cache", "ZavoTV/temp"); });
    return path.c_str();
}

const char* GetCacheFolder() {
    static std::once_flag once;
    static std::string path;
    std::call_once(once, [] {
        std::string temp = GetTempFolder();
        path = temp + "/xml_new/";
        MakeFolders(path.substr(0, path.size() - 1), temp.size());
    });
    return path.c_str();
}

const char* GetDataFolder() {
    static std::once_flag once;
    static std::string path;
    std::call_once(once,
                   [] { path = ResolveUnder("XDG_DATA_HOME", ".local/share", "ZavoTV") + "/"; });
    return path.c_str();
}

std::u16string GetDataFolderW() {
    return Utf8ToWide(GetDataFolder());
}

const char* GetChannelIniPath() {
    static std::once_flag once;
    static std::string path;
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

std::string GetConfIniPath() {
    return std::string(GetDataFolder()) + "Conf.ini";
}

}  // namespace zavo
