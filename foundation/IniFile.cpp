#include "IniFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <vector>

#include "AtomicFile.h"

namespace zavo {
namespace {

// Serialises the read-modify-write of every ini file of the process, so two
// threads writing different keys of one file do not lose either write.
std::mutex g_iniLock;

// Holds an flock on "<ini>.lock" beside the ini for one read-modify-write, so
// that writers in other processes (ZavoTV and the updater share the data
// folder) lose no key either. Without a lock file (a read-only folder) the
// edit goes ahead unlocked; its save then fails like any write there.
class ProcessLock {
public:
    explicit ProcessLock(const std::string& path) {
        fd_ = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        while (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~ProcessLock() {
        if (fd_ >= 0)
            ::close(fd_);  // releases the lock
    }
    ProcessLock(const ProcessLock&) = delete;
    ProcessLock& operator=(const ProcessLock&) = delete;

private:
    int fd_ = -1;
};

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

std::vector<std::string> ReadLines(const std::string& path, bool* exists) {
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    *exists = static_cast<bool>(in);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The section named by a "[name]" line, or nothing for any other line.
std::optional<std::string> SectionOf(const std::string& line) {
    std::string t = Trim(line);
    if (t.size() < 2 || t.front() != '[')
        return std::nullopt;
    size_t close = t.find(']');
    if (close == std::string::npos)
        return std::nullopt;
    return Trim(t.substr(1, close - 1));
}

// The key of a "key=value" line, or nothing (comments, blank lines).
std::optional<std::string> KeyOf(const std::string& line, std::string* value) {
    std::string t = Trim(line);
    if (t.empty() || t[0] == ';')
        return std::nullopt;
    size_t eq = t.find('=');
    if (eq == std::string::npos)
        return std::nullopt;
    if (value != nullptr)
        *value = Trim(t.substr(eq + 1));
    return Trim(t.substr(0, eq));
}

std::optional<std::string> Find(const std::vector<std::string>& lines, const std::string& section,
                                const std::string& key) {
    bool inSection = false;
    for (const std::string& line : lines) {
        if (auto s = SectionOf(line)) {
            inSection = SameName(*s, section);
            continue;
        }
        std::string value;
        if (inSection) {
            if (auto k = KeyOf(line, &value); k && SameName(*k, key))
                return value;
        }
    }
    return std::nullopt;
}

bool Save(const std::vector<std::string>& lines, const std::string& path) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    AtomicFile file;
    if (!file.Open(path))
        return false;
    if (!file.Write(text.data(), text.size()))
        return false;
    return file.Commit(true);
}

// Edits the file: sets (value given) or removes (no value) the key; with an
// empty key, removes the section.
bool Edit(const std::string& section, const std::string& key, const std::string* value,
          const std::string& path) {
    std::lock_guard<std::mutex> lock(g_iniLock);
    ProcessLock processLock(path);
    bool exists = false;
    std::vector<std::string> lines = ReadLines(path, &exists);
    std::vector<std::string> out;
    bool inSection = false;
    bool sectionSeen = false;
    bool done = false;
    size_t sectionEnd = 0;  // where a new key of the section goes in out
    for (const std::string& line : lines) {
        if (auto s = SectionOf(line)) {
            inSection = SameName(*s, section);
            if (inSection)
                sectionSeen = true;
            if (inSection && key.empty())
                continue;  // drop the section header
            out.push_back(line);
            if (inSection)
                sectionEnd = out.size();
            continue;
        }
        if (inSection) {
            if (key.empty())
                continue;  // drop the section's lines
            if (auto k = KeyOf(line, nullptr); k && SameName(*k, key)) {
                if (!done && value != nullptr)
                    out.push_back(*k + "=" + *value);
                done = true;
                sectionEnd = out.size();
                continue;
            }
            out.push_back(line);
            if (!Trim(line).empty())
                sectionEnd = out.size();
            continue;
        }
        out.push_back(line);
    }
    if (value != nullptr && !done) {
        std::string entry = key + "=" + *value;
        if (sectionSeen) {
            out.insert(out.begin() + static_cast<std::ptrdiff_t>(sectionEnd), entry);
        } else {
            out.push_back("[" + section + "]");
            out.push_back(entry);
        }
    } else if (value == nullptr && !exists) {
        return true;  // nothing to remove from a file that does not exist
    }
    return Save(out, path);
}

std::optional<std::string> ReadValue(const std::string& section, const std::string& key,
                                     const std::string& path) {
    std::vector<std::string> lines;
    {
        std::lock_guard<std::mutex> lock(g_iniLock);
        bool exists = false;
        lines = ReadLines(path, &exists);
    }
    std::optional<std::string> v = Find(lines, section, key);
    if (!v)
        return v;
    std::string& s = *v;
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) {
        s = s.substr(1, s.size() - 2);
    }
    return v;
}

}  // namespace

std::string IniReadString(const std::string& section, const std::string& key,
                          const std::string& defaultValue, const std::string& path) {
    return ReadValue(section, key, path).value_or(defaultValue);
}

int IniReadInt(const std::string& section, const std::string& key, int defaultValue,
               const std::string& path) {
    std::optional<std::string> v = ReadValue(section, key, path);
    if (!v)
        return defaultValue;
    long long n = std::strtoll(v->c_str(), nullptr, 10);
    if (n > INT_MAX)
        return INT_MAX;
    if (n < INT_MIN)
        return INT_MIN;
    return static_cast<int>(n);
}

bool IniWriteString(const std::string& section, const std::string& key, const std::string& value,
                    const std::string& path) {
    if (section.empty() || key.empty())
        return false;
    // A line break in a name or value would split the entry into two lines.
    for (const std::string* s : {&section, &key, &value}) {
        if (s->find_first_of("\r\n") != std::string::npos)
            return false;
    }
    if (key.find('=') != std::string::npos || section.find(']') != std::string::npos)
        return false;
    return Edit(section, key, &value, path);
}

bool IniDeleteKey(const std::string& section, const std::string& key, const std::string& path) {
    if (section.empty() || key.empty())
        return false;
    return Edit(section, key, nullptr, path);
}

bool IniDeleteSection(const std::string& section, const std::string& path) {
    if (section.empty())
        return false;
    return Edit(section, std::string(), nullptr, path);
}

}  // namespace zavo
