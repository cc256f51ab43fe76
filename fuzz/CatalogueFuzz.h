// Shared by the fuzz targets of the catalogue readers: the input becomes a
// file (the readers read files), and the records they give are checked:
// every text field is terminated and a GBK display text never ends inside a
// two-byte character.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace zavo::fuzz {

// The input as a file of this process, rewritten for every run.
inline const char* InputFile(const uint8_t* data, size_t size) {
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        return std::string(tmp != nullptr && *tmp ? tmp : "/tmp") + "/zavo-fuzz-" +
               std::to_string(getpid()) + ".xml";
    }();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size)
        std::abort();
    std::fclose(f);
    return path.c_str();
}

template <size_t N>
inline void CheckTerminated(const char (&field)[N]) {
    if (memchr(field, '\0', N) == nullptr)
        std::abort();
}

// A display text converted to GBK: whole characters only.
template <size_t N>
inline void CheckGbk(const char (&field)[N]) {
    CheckTerminated(field);
    size_t n = std::strlen(field);
    for (size_t at = 0; at < n;) {
        auto lead = static_cast<unsigned char>(field[at]);
        if (lead >= 0x81 && lead <= 0xFE) {
            if (at + 1 >= n)
                std::abort();
            at += 2;
        } else {
            at += 1;
        }
    }
}

}  // namespace zavo::fuzz
