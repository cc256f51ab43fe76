// Opens a web page in the user's browser, or a file the way the desktop opens
// it; the stand-in for the shell's "open" verb. A test may put a recorder in
// place of the desktop so nothing is really launched.
#pragma once

#include <functional>
#include <utility>

#include <QString>
#include <QStringList>

namespace zavo {

struct ShellOpenRequest {
    enum class Kind { kUrl, kFile, kProgram };
    ShellOpenRequest() = default;
    ShellOpenRequest(Kind k, QString t, QStringList args = {})
        : kind(k), target(std::move(t)), arguments(std::move(args)) {}
    Kind kind = Kind::kUrl;
    QString target;         // an http(s) URL, or an absolute file path
    QStringList arguments;  // kProgram: the program's arguments, each passed as it is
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

// Starts an executable file detached with these arguments, without a shell and with its
// own folder as working folder. False when the path is not an executable file or the
// start failed.
bool ShellStartProgram(const QString& path, const QStringList& arguments);

// Puts handler in place of the desktop for every later call and returns the one
// it replaces; an empty handler restores the desktop. Call from the UI thread.
ShellOpenHandler SetShellOpenHandler(ShellOpenHandler handler);

// The desktop's own handling, as used when no handler is set.
bool DesktopShellOpen(const ShellOpenRequest& request);

}  // namespace zavo
