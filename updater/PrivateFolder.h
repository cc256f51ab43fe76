// A folder only this user can enter or write, for files that will be run:
// downloaded installers wait there between verification and start.
#pragma once

#include <string>

namespace zavo {

// Creates path with mode 0700 when missing. An existing entry must be a real
// folder (not a link) owned by this user; its mode is narrowed to 0700. True
// when the folder is private afterwards.
bool MakePrivateFolder(const std::string& path);

}  // namespace zavo
