// The program's message loop outside a modal dialog, and the short nested pump some windows
// use to wait for a second click.
#pragma once

#include <functional>

namespace zavo {

// Runs the application's message loop until it quits; returns the exit code. UI thread.
int RunMessageLoop();

// Delivers pending and arriving messages for up to `ms` milliseconds, returning early (with
// true) as soon as `stop` holds. A nested loop: anything may run meanwhile, including the
// caller's own handlers, so keep it short. UI thread.
bool ProcessMessagesFor(int ms, const std::function<bool()>& stop = {});

}  // namespace zavo
