// The window layer's side of WindowNotifier: how the request queue and other code without
// windows post to windows. Safe from any thread; never waits for the UI thread.
#pragma once

#include "WindowNotifier.h"

namespace zavo {

class LayerWindowNotifier final : public WindowNotifier {
public:
    bool IsWindow(WindowHandle window) const override;
    bool PostMessage(WindowHandle window, unsigned message, WParam wParam, LParam lParam) override;
};

// The program-wide instance (lives for the whole process).
WindowNotifier& DefaultWindowNotifier();

}  // namespace zavo
