#include "LayerWindowNotifier.h"

#include "MessageRouter.h"

namespace zavo {

bool LayerWindowNotifier::IsWindow(WindowHandle window) const {
    return zavo::IsWindow(window);
}

bool LayerWindowNotifier::PostMessage(WindowHandle window, unsigned message, WParam wParam,
                                      LParam lParam) {
    return zavo::PostMessage(window, message, wParam, lParam);
}

WindowNotifier& DefaultWindowNotifier() {
    static LayerWindowNotifier* notifier = new LayerWindowNotifier();
    return *notifier;
}

}  // namespace zavo
