// Helpers of the sound tests: pick an SDL audio driver for one test and put
// the previous choice back afterwards; send the sound to a file with SDL's
// disk driver and find what was played in it.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace zavo::test {

class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            had_ = true;
            old_ = old;
        }
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (had_) {
            ::setenv(name_, old_.c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    bool had_ = false;
    std::string old_;
};

// Sends the sound of this scope to a temporary file through the disk driver,
// played back quickly.
class DiskSound {
public:
    DiskSound() {
        char name[] = "/tmp/zavo-sound-XXXXXX";
        const int fd = ::mkstemp(name);
        if (fd >= 0)
            ::close(fd);
        path_ = name;
        driver_ = std::make_unique<ScopedEnv>("SDL_AUDIODRIVER", "disk");
        file_ = std::make_unique<ScopedEnv>("SDL_DISKAUDIOFILE", path_);
        delay_ = std::make_unique<ScopedEnv>("SDL_DISKAUDIODELAY", "1");
    }
    ~DiskSound() { std::remove(path_.c_str()); }
    // Whether `pattern` (which holds no zero byte) was played whole and in
    // order. The device plays silence whenever the writer falls behind, which
    // a loaded machine makes happen anywhere in the stream, so silence is
    // skipped; a dropped, repeated or rewritten block still shows.
    bool Played(const std::vector<std::uint8_t>& pattern) const {
        std::ifstream in(path_, std::ios::binary);
        std::vector<std::uint8_t> written((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
        written.erase(std::remove(written.begin(), written.end(), std::uint8_t{0}),
                      written.end());
        return written == pattern;
    }

private:
    std::string path_;
    std::unique_ptr<ScopedEnv> driver_, file_, delay_;
};

}  // namespace zavo::test
