// Opens a web page in the user's browser, or a file the way the desktop opens
// it; the stand-in for the shell's "open" verb. A test may put a recorder in
// place of the desktop so nothing is really launched.
#pragma once

#include <functional>

#include <QString>

namespace zavo {

struct ShellOpenRequest {
    enum class Kind { kUrl, kFile };
    Kind kind = Kind::kUrl;
    QString target;  // an http(s) URL, or an absolute file path
};

// Performs a request; true when the desktop accepted it (the opened program's
// own outcome is not known).
using ShellOpenHandler = std::function<bool(const ShellOpenRequest&)>;

// Opens an http or https page in the default browser. Other schemes are refused.
bool ShellOpenUrl(const QString& url);

// Opens a file: a file this user may execute is started detached, without a
// shell and with its own folder as working folder; any other file goes to the
// desktop's handler for its type. A missing path is refused.
bool ShellOpenFile(const QString& path);

// Puts handler in place of the desktop for every later call and returns the one
// it replaces; an empty handler restores the desktop. Call from the UI thread.
ShellOpenHandler SetShellOpenHandler(ShellOpenHandler handler);

// The desktop's own handling, as used when no handler is set.
bool DesktopShellOpen(const ShellOpenRequest& request);

}  // namespace zavo
