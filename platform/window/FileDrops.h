// Files dropped on a window from a file manager. A drop whose data carries
// file URLs (text/uri-list) reaches the window as one WM_DROPFILES, sent
// while the drop runs, with the local paths in drop order; URLs of other
// schemes are left out, and a drop without any local path is refused.
// Use: DragAcceptFiles(*this);  On(WM_DROPFILES, [](WParam w, LParam) {
//          for (const std::string& path : PointerFrom<const DroppedFiles>(w)->paths) ... });
#pragma once

#include <string>
#include <vector>

class QMimeData;

namespace zavo {

class Window;

struct DroppedFiles {
    // File system bytes (UTF-8 on our desktops), as open() takes them.
    std::vector<std::string> paths;
};

// Starts (or stops) accepting file drops on the window. UI thread.
void DragAcceptFiles(Window& window, bool accept = true);

// The local paths a drop's data carries: what WM_DROPFILES would hold.
std::vector<std::string> LocalFilesOf(const QMimeData& data);

}  // namespace zavo
