/*
 * Checks requests to open a page, file or program and passes them to the installed handler, or to
 * DesktopShellOpen when none is set. The three entry points reject unsuitable targets first, so a
 * handler sees what passed those checks. The handler is process-wide and shared under one mutex.
 */
#include "ShellOpen.h"

#include <mutex>
#include <utility>

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace zavo {
namespace {

// A function-local static is built on first use, so the lock exists even for a call during another
// file's static initialisation.
std::mutex& HandlerLock() {
    static std::mutex lock;
    return lock;
}

// Guarded by HandlerLock().
ShellOpenHandler& Handler() {
    static ShellOpenHandler handler;
    return handler;
}

bool Dispatch(const ShellOpenRequest& request) {
    ShellOpenHandler handler;
    {
        // Copy under the lock, call outside it: a handler may then itself call SetShellOpenHandler
        // without deadlocking on the non-recursive mutex.
        std::lock_guard<std::mutex> hold(HandlerLock());
        handler = Handler();
    }
    return handler ? handler(request) : DesktopShellOpen(request);
}

}  // namespace

bool ShellOpenUrl(const QString& url) {
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    // A host is required, so a bare "http:" is refused.
    if (!parsed.isValid() || parsed.host().isEmpty() || (scheme != "http" && scheme != "https")) {
        return false;
    }
    return Dispatch({ShellOpenRequest::Kind::kUrl, url});
}

bool ShellOpenFile(const QString& path) {
    QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return false;
    return Dispatch({ShellOpenRequest::Kind::kFile, info.absoluteFilePath()});
}

bool ShellStartProgram(const QString& path, const QStringList& arguments) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile() || !info.isExecutable())
        return false;
    return Dispatch({ShellOpenRequest::Kind::kProgram, info.absoluteFilePath(), arguments});
}

ShellOpenHandler SetShellOpenHandler(ShellOpenHandler handler) {
    std::lock_guard<std::mutex> hold(HandlerLock());
    return std::exchange(Handler(), std::move(handler));
}

bool DesktopShellOpen(const ShellOpenRequest& request) {
    if (request.kind == ShellOpenRequest::Kind::kUrl) {
        return QDesktopServices::openUrl(QUrl(request.target, QUrl::StrictMode));
    }
    const QFileInfo info(request.target);
    if (request.kind == ShellOpenRequest::Kind::kProgram) {
        if (!info.isFile() || !info.isExecutable())
            return false;
        return QProcess::startDetached(info.absoluteFilePath(), request.arguments,
                                       info.absolutePath());
    }
    // isFile matters because folders usually carry the execute bit too; a folder goes on to
    // openUrl.
    if (info.isFile() && info.isExecutable()) {
        // The path is handed to the kernel as the program itself: no shell reads it.
        return QProcess::startDetached(info.absoluteFilePath(), {}, info.absolutePath());
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

}  // namespace zavo
