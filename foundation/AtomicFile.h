// Writes a file so that readers see either the old content or the new one,
// never a mix: the bytes go to a temporary file in the same folder, which
// Commit() flushes and renames over the destination.
// Use: zavo::AtomicFile f; if (f.Open(path)) { f.Write(p, n); f.Commit(true); }
// Destroying an uncommitted file deletes the temporary file.
#pragma once

#include <cstddef>
#include <string>

namespace zavo {

class AtomicFile {
public:
    AtomicFile() = default;
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file beside destination. False when the folder
    // does not exist or is not writable, or when destination names a folder
    // (it ends in a separator). An existing destination keeps its permission
    // bits; a new one gets 0666 less the umask, unless SetMode chose others.
    bool Open(const std::string& destination);

    // Permission bits given to the file at Commit (overrides the above).
    void SetMode(unsigned mode) { mode_ = static_cast<int>(mode); }

    // Appends bytes; false (and the file is spoilt) on a write error.
    bool Write(const void* data, std::size_t size);

    // Renames the temporary file over the destination. With durable the data
    // is flushed to the disk first (for the user's own data). False when any
    // write or the rename failed; the temporary file is deleted then.
    bool Commit(bool durable);

    // Deletes the temporary file; the destination is left as it was.
    void Abandon();

    // Copies the file source to destination the same way; false when source
    // cannot be read or destination cannot be written.
    static bool Copy(const std::string& source, const std::string& destination, bool durable);

    // Deletes the temporary files in folder that AtomicFile left behind in
    // processes that no longer run (a transfer cut by the end of its
    // process). Files of running processes stay.
    static void RemoveOrphans(const std::string& folder);

    bool IsOpen() const { return fd_ >= 0; }
    std::size_t BytesWritten() const { return written_; }
    const std::string& TemporaryPath() const { return temp_; }

private:
    int fd_ = -1;
    int mode_ = -1;
    bool failed_ = false;
    std::size_t written_ = 0;
    std::string destination_;
    std::string temp_;
};

}  // namespace zavo
