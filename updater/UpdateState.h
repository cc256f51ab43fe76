// The updater's states, shared by the check, the download thread and the
// window; the numbers are those the window's state operation is given.
#pragma once

#include <cstddef>

namespace zavo {

enum class UpdateState : int {
    kInitial = 0,
    kUpToDate = 1,
    kNewVersion = 2,
    kDownloading = 4,
    kFailed = 6,
};

inline constexpr size_t kStatusTextSize = 260;   // the status text field, terminator included
inline constexpr size_t kVersionFieldSize = 260;  // "version" and "force" of the version document

}  // namespace zavo
