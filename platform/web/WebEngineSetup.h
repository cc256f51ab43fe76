// Start-up of the embedded web engine: the engine's switches and the
// application attributes it needs, set once before the QApplication exists.
#pragma once

#include <QByteArray>

namespace zavo {

// The engine's switches: background networking, component updates, sync,
// crash upload and other start-up traffic off, so the engine reaches nothing
// on its own; the sandbox switch only when running as root, where the engine's
// sandbox cannot start. Switches already in QTWEBENGINE_CHROMIUM_FLAGS stay.
QByteArray WebEngineSwitches(bool runningAsRoot);

// Sets QTWEBENGINE_CHROMIUM_FLAGS and the shared-context attribute. Call
// before constructing the QApplication; later calls change nothing.
void PrepareWebEngine();

}  // namespace zavo
