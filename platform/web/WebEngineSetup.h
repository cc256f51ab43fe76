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

// Whether web views draw through Qt Quick's software scene graph: yes unless
// the user chose a scene graph (QT_QUICK_BACKEND) or a graphics API for it
// (QSG_RHI_BACKEND). A view drawn through OpenGL makes Qt compose its whole
// top-level window through OpenGL on every repaint, so every video picture
// the player paints beside a web view would be uploaded and composed again
// (in software where there is no GPU: about half the player's CPU).
bool UseSoftwareSceneGraph();

// Sets QTWEBENGINE_CHROMIUM_FLAGS, the scene graph (UseSoftwareSceneGraph)
// and the shared-context attribute. Call before constructing the
// QApplication; later calls change nothing.
void PrepareWebEngine();

}  // namespace zavo
