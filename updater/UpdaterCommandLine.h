// The updater's command line: the prompt and test flags and an optional source
// (an http URL or the path of an existing file).
#pragma once

#include <cstddef>

namespace zavo {

inline constexpr size_t kSourceSize = 1024;  // the source field, terminator included

struct UpdaterCommandLine {
    bool prompt = false;      // "-prompt": show the outcome even when there is nothing to offer
    bool testUpdate = false;  // "-test_update": offer whatever the service names
    char source[kSourceSize] = {};
};

// Reads at most the first three arguments after the program name; later ones
// are ignored. Each is, tested in this order: exactly "-prompt"; exactly
// "-test_update"; text containing "http:" or the path of an existing file
// (copied to the source, truncated to fit; a later source replaces an earlier
// one). Anything else, "-auto" or "-PROMPT" for instance, is ignored.
UpdaterCommandLine ParseUpdaterCommandLine(int argc, const char* const argv[]);

// Whether path names an existing file (not a folder).
bool IsExistingFile(const char* path);

}  // namespace zavo
