// Files of the demo that hold keys (the settings file, the update key seed):
// created private from the start, never widened and narrowed afterwards.
#pragma once

#include <string>

namespace zavo::demo {

// Writes text to path through "<path>.part", created with mode 0600 and
// O_EXCL (a file or link left at that name is removed first, never followed),
// flushed and renamed into place. False with *error set when it failed.
bool WritePrivateFile(const std::string& path, const std::string& text, std::string* error);

}  // namespace zavo::demo
