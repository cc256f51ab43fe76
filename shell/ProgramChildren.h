// The children ZavoTV runs with: the page windows and the counter page through adapters to
// their ports, stand-ins for the windows not built yet.
#pragma once

#include "CZavoDlg.h"

namespace zavo {

ShellPorts MakeProgramChildren(Window* parent);

}  // namespace zavo
