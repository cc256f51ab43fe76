/*
 * Makes a uniquely named folder under the temporary directory, hands out paths inside it and
 * deletes the whole tree when its owner is destroyed. One folder shared by the process backs the
 * XDG variables and the settings file; it is deleted at exit instead. If a folder cannot be made
 * its path stays empty, and removal skips it.
 */
#include "ScratchFolder.h"

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace zavo::test {
namespace {

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
    return ::remove(path);
}

void RemoveTree(const std::string& path) {
    // FTW_DEPTH visits contents before their folder, so remove() finds each folder already
    // emptied. FTW_PHYS does not follow symbolic links, so a link is deleted and its target stays.
    if (!path.empty())
        ::nftw(path.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

std::string MakeFolder() {
    // A relative TMPDIR such as "tmp" is passed over for /tmp.
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + "/zavo-test-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        return {};
    return pattern;
}

}  // namespace

ScratchFolder::ScratchFolder() : path_(MakeFolder()) {}

std::string ScratchFolder::WriteDocument(const std::string& text) {
    std::string path = File("doc" + std::to_string(documents_++));
    return WriteFile(path, text) ? path : std::string();
}

ScratchFolder::~ScratchFolder() {
    RemoveTree(path_);
}

const std::string& UseScratchXdgFolders() {
    static ScratchFolder* folder = [] {
        auto* f = new ScratchFolder();
        ::setenv("XDG_CACHE_HOME", (f->Path() + "/cache").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (f->Path() + "/data").c_str(), 1);
        ::setenv("XDG_STATE_HOME", (f->Path() + "/state").c_str(), 1);
        // Only the files go here: the object itself is never deleted, so the returned reference
        // stays valid during exit.
        std::atexit([] { RemoveTree(folder->Path()); });
        return f;
    }();
    return folder->Path();
}

std::string UseScratchSettings(const std::string& text) {
    const std::string path = UseScratchXdgFolders() + "/settings.ini";
    WriteFile(path, text);
    ::setenv("ZAVO_SETTINGS", path.c_str(), 1);
    return path;
}

std::string ReadFile(const std::string& path, bool* exists) {
    std::ifstream in(path, std::ios::binary);
    if (exists != nullptr)
        *exists = static_cast<bool>(in);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool WriteFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    return static_cast<bool>(out);
}

bool FileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace zavo::test
