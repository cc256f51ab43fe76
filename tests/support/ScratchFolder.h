// Scratch folders for tests, removed with everything in them.
// Use: zavo::test::ScratchFolder dir; std::string f = dir.File("a.xml");
// UseScratchXdgFolders() points XDG_CACHE_HOME, XDG_DATA_HOME and
// XDG_STATE_HOME at a fresh folder of this process (removed at exit), so the
// program's folders never touch the user's own; call it before the first
// folder lookup, e.g. from a static initializer in the test program.
#pragma once

#include <string>

namespace zavo::test {

class ScratchFolder {
public:
    ScratchFolder();  // a new folder under $TMPDIR (default /tmp)
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& Path() const { return path_; }  // no trailing "/"
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    // Writes the text into a new file of the folder ("doc0", "doc1", ...) and returns its
    // path; "" when it cannot be written.
    std::string WriteDocument(const std::string& text);

private:
    std::string path_;
    int documents_ = 0;
};

// Returns the folder that now holds the XDG folders of this process.
const std::string& UseScratchXdgFolders();

// Writes the text as "settings.ini" into that folder and names it in ZAVO_SETTINGS, e.g.
// "client_api_host = 127.0.0.1:port\n" for a loopback server; call it before anything reads
// the settings (they are read once). Returns the file's path.
std::string UseScratchSettings(const std::string& text);

// Whole-file helpers.
std::string ReadFile(const std::string& path, bool* exists = nullptr);
bool WriteFile(const std::string& path, const std::string& content);
bool FileExists(const std::string& path);

}  // namespace zavo::test
