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
    // Whether `pattern` was played whole and in order after the leading silence.
    bool Played(const std::vector<std::uint8_t>& pattern) const {
        std::ifstream in(path_, std::ios::binary);
        const std::vector<std::uint8_t> written((std::istreambuf_iterator<char>(in)),
                                                std::istreambuf_iterator<char>());
        std::size_t start = 0;
        while (start < written.size() && written[start] == 0) ++start;
        return written.size() >= start + pattern.size() &&
               std::equal(pattern.begin(), pattern.end(), written.begin() + start);
    }

private:
    std::string path_;
    std::unique_ptr<ScopedEnv> driver_, file_, delay_;
};

}  // namespace zavo::test
