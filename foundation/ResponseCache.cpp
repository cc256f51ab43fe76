#include "ResponseCache.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "AtomicFile.h"
#include "BoundedCopy.h"
#include "DebugLog.h"
#include "Folders.h"

namespace zavo {
namespace {

// Names in a folder other than "." and "..", in byte order. The platform's
// listing order is arbitrary here; name order makes the fallback choice
// repeatable (the oldest stamp first, as an ordered listing gives).
std::vector<std::string> ListFolder(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr)
        return names;
    while (struct dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
            continue;
        names.emplace_back(e->d_name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// "*" matches any run of characters, "?" one character; everything else is
// literal (no character classes).
bool WildcardMatch(const char* pattern, const char* name) {
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name != '\0') {
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern == '?' || *pattern == *name) {
            ++pattern;
            ++name;
        } else if (star != nullptr) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    return *pattern == '\0';
}

// Leading decimal digits of at most 8 characters; none reads as 0.
int LeadingNumber(const std::string& text) {
    int value = 0;
    for (size_t i = 0; i < text.size() && i < 8; ++i) {
        if (text[i] < '0' || text[i] > '9')
            break;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// Whether the purge deletes a file of this name on day today.
bool PurgeDeletes(const std::string& name, int today) {
    size_t dot = name.rfind('.');
    std::string title = dot == std::string::npos ? name : name.substr(0, dot);
    if (title.find('.') != std::string::npos)
        return false;
    size_t underscore = title.rfind('_');
    if (underscore == std::string::npos)
        return false;
    std::string prefix = title.substr(0, underscore);
    if (prefix.size() == 10)
        return false;  // an hour stamp: part of the fallback set
    int day = LeadingNumber(prefix) % 100;
    return today - day > 0;
}

}  // namespace

void FormatStamp(StampPrecision precision, const std::tm& local, char* stamp) {
    char text[64];
    if (precision == StampPrecision::Hour) {
        std::snprintf(text, sizeof text, "%4d%02d%02d%02d_", local.tm_year + 1900, local.tm_mon + 1,
                      local.tm_mday, local.tm_hour);
    } else {
        std::snprintf(text, sizeof text, "%4d%02d%02d%02d%02d_", local.tm_year + 1900,
                      local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min);
    }
    CopyText(stamp, kStampSize, text);
}

void PurgeCacheFolder(const std::string& folder, int today) {
    std::string base = folder;
    if (!base.empty() && base.back() != '/')
        base += '/';
    AtomicFile::RemoveOrphans(base);
    for (const std::string& name : ListFolder(base)) {
        if (PurgeDeletes(name, today))
            ::unlink((base + name).c_str());
    }
}

void SeedCacheFrom(const std::string& shipped, const std::string& cache) {
    std::string from = shipped;
    if (!from.empty() && from.back() != '/')
        from += '/';
    for (const std::string& name : ListFolder(from)) {
        struct stat st;
        if (::stat((from + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        AtomicFile::Copy(from + name, cache + name, false);
    }
}

std::string CachePath(const char* stamp, const char* name, const char* key) {
    std::string path = GetCacheFolder();
    path += stamp != nullptr ? stamp : "";
    path += name != nullptr ? name : "";
    path += key != nullptr ? key : "";
    return path;
}

bool IsCacheNameSafe(std::string_view text) {
    if (text.find("..") != std::string_view::npos)
        return false;
    for (char ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\')
            return false;
    }
    return true;
}

bool ReadOrFetch(const CachedDocument& doc, const std::function<bool(const char* path)>& fetch,
                 const std::function<bool(const char* path)>& parse, std::string* parsedPath) {
    const char* name = doc.name != nullptr ? doc.name : "";
    const char* key = doc.key != nullptr ? doc.key : "";
    if (!IsCacheNameSafe(name) || !IsCacheNameSafe(key) ||
        !IsCacheNameSafe(doc.stamp != nullptr ? doc.stamp : "")) {
        DebugLog("response cache: refused document name \"%s\" key \"%s\"", name, key);
        return false;
    }
    std::string current = CachePath(doc.stamp, doc.name, doc.key);
    auto parsed = [&](const std::string& path) {
        if (!parse(path.c_str()))
            return false;
        if (parsedPath != nullptr)
            *parsedPath = path;
        return true;
    };
    if (parsed(current))
        return true;
    if (fetch(current.c_str()))
        return parsed(current);
    std::string pattern =
        std::string(GetCacheFolder()) + "*" + (doc.name ? doc.name : "") + (doc.key ? doc.key : "");
    for (int i = 0; i <= doc.fallbackLimit; ++i) {
        char prefix[kStampSize] = {};
        if (!FindFallbackStamp(pattern.c_str(), i, prefix))
            break;  // nothing matches at all
        if (parsed(CachePath(prefix, doc.name, doc.key)))
            return true;
    }
    return false;
}

}  // namespace zavo

void MakeStamp(zavo::StampPrecision precision, char* stamp) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    zavo::FormatStamp(precision, local, stamp);
}

bool FindFallbackStamp(const char* pattern, int index, char* out) {
    if (pattern == nullptr || out == nullptr)
        return false;
    const char* slash = std::strrchr(pattern, '/');
    std::string folder = slash == nullptr ? std::string() : std::string(pattern, slash + 1);
    const char* filePattern = slash == nullptr ? pattern : slash + 1;
    const std::string* chosen = nullptr;
    std::vector<std::string> names = zavo::ListFolder(folder);
    int seen = 0;
    for (const std::string& name : names) {
        if (!zavo::WildcardMatch(filePattern, name.c_str()))
            continue;
        chosen = &name;
        if (seen++ >= index)
            break;
    }
    if (chosen == nullptr)
        return false;
    zavo::CopyBytes(out, zavo::kFallbackPrefixSize + 1, chosen->c_str(), zavo::kFallbackPrefixSize);
    return true;
}

void RenewStampAndPurge(char* stamp) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    zavo::FormatStamp(zavo::StampPrecision::Minute, local, stamp);
    zavo::PurgeCacheFolder(GetCacheFolder(), local.tm_mday);
}

bool SeedResponseCache() {
    char module[10240];
    // Temporaries of transfers cut by the end of an earlier process go first.
    zavo::AtomicFile::RemoveOrphans(GetCacheFolder());
    if (GetModuleFolder(module, sizeof module) == nullptr)
        return true;
    zavo::SeedCacheFrom(std::string(module) + "xml", GetCacheFolder());
    return true;
}
