// How the demo programs end: SIGINT and SIGTERM are blocked in every thread
// (call BlockStopSignals before starting any) and taken by WaitForStopSignal
// on the main thread, which then shuts the servers down in order. SIGPIPE is
// ignored so a client that goes away only fails a write.
#pragma once

#include <signal.h>

namespace zavo::demo {

sigset_t BlockStopSignals();
// Blocks until one of the signals arrives; returns it.
int WaitForStopSignal(const sigset_t& signals);

}  // namespace zavo::demo
