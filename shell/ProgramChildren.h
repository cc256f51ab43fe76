// The children ZavoTV runs with: the page windows and the counter page through adapters to
// their ports, stand-ins for the windows not built yet.
#pragma once

#include "CPopupSchedule.h"
#include "CZavoDlg.h"

class CExplorer_count;

namespace zavo {

ShellPorts MakeProgramChildren(Window* parent);
// The counter page among children MakeProgramChildren made; null for other children.
CExplorer_count* CounterPageOf(const ShellPorts& ports);

// The popup advertisement and the mini TV window of the popup schedule. Their pages load
// when the schedule first shows them, not when its answer arrives minutes before; a mini TV
// page that failed loads again at the next appearance.
PopupWindowFactory MakeProgramPopupWindows();

}  // namespace zavo
