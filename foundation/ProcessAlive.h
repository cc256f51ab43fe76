// Whether a process id still names a running process, for files that carry
// the id of the process that wrote them.
#pragma once

#include <signal.h>

#include <cerrno>

namespace zavo {

// True while pid runs (also when it belongs to another user); false once it
// has ended. A reused id counts as running: its files are kept.
inline bool ProcessAlive(long pid) {
    if (pid <= 0)
        return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

}  // namespace zavo
