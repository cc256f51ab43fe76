/*
 * Decides by an flock on a file which process is first, and carries a later one's wake-up request
 * over a local socket. TryClaim takes the lock and then listens; OnConnection turns a complete
 * request into activationRequested. A process told kHeld can call NotifyFirst, which needs no
 * claim of its own. A lockFd_ of 0 or above marks the lock as held.
 */
#include "SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>

#include <cerrno>
#include <cstring>

#include "DebugLog.h"
#include "Folders.h"

namespace zavo {
namespace {

// The one request a later process sends; anything else on the socket is ignored.
constexpr char kActivate[] = "activate\n";
// Without the terminating zero: 10 array bytes, 9 sent.
constexpr qint64 kActivateLength = sizeof(kActivate) - 1;

}  // namespace

SingleInstance::SingleInstance(const QString& name, QObject* parent)
    : QObject(parent), name_(name), folder_(RuntimeFolder()) {}

SingleInstance::~SingleInstance() {
    // Stop listening before releasing the lock, as the next holder binds a socket at the same
    // path.
    if (server_) server_->close();
    if (lockFd_ >= 0) ::close(lockFd_);  // closing the descriptor releases the lock
}

QString SingleInstance::RuntimeFolder() {
    QString folder = QFile::decodeName(FindRuntimeFolder().c_str());
    while (folder.size() > 1 && folder.endsWith('/')) folder.chop(1);
    return folder;
}

QString SingleInstance::LockPath() const { return folder_ + "/" + name_ + ".lock"; }

QString SingleInstance::SocketPath() const { return folder_ + "/" + name_ + ".socket"; }

SingleInstance::ClaimResult SingleInstance::TryClaim() {
    if (lockFd_ >= 0) return ClaimResult::kFirst;
    if (folder_.isEmpty()) {
        DebugLog("single instance: no runtime folder; running without a lock");
        return ClaimResult::kUnavailable;
    }
    const QByteArray path = QFile::encodeName(LockPath());
    // O_NOFOLLOW: the lock file is never a link planted by someone else.
    int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        DebugLog("single instance: cannot create %s: %s; running without a lock", path.constData(),
                 std::strerror(errno));
        return ClaimResult::kUnavailable;
    }
    // The lock belongs to the open file, not to the process, so a child inheriting fd would
    // prolong it; O_CLOEXEC above prevents that.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved at once, since close may overwrite errno.
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) return ClaimResult::kHeld;
        DebugLog("single instance: cannot lock %s: %s; running without a lock", path.constData(),
                 std::strerror(error));
        return ClaimResult::kUnavailable;
    }
    lockFd_ = fd;

    // Holding the lock, any socket left behind belongs to a process that died.
    QLocalServer::removeServer(SocketPath());
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // Failing to listen does not change the result: the lock alone decides, and NotifyFirst in a
    // later process returns false.
    if (server_->listen(SocketPath())) {
        connect(server_, &QLocalServer::newConnection, this, &SingleInstance::OnConnection);
    }
    return ClaimResult::kFirst;
}

void SingleInstance::OnConnection() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // A stream may deliver the request in pieces; fewer than 9 bytes stay buffered until
            // the next readyRead.
            if (socket->bytesAvailable() < kActivateLength) return;
            const QByteArray request = socket->read(kActivateLength);
            socket->disconnectFromServer();
            if (request == kActivate) emit activationRequested();
        });
    }
}

bool SingleInstance::NotifyFirst(int timeoutMs) const {
    QLocalSocket socket;
    socket.connectToServer(SocketPath());
    // The waits block, so no event loop is needed; timeoutMs limits each wait separately.
    if (!socket.waitForConnected(timeoutMs)) return false;
    if (socket.write(kActivate, kActivateLength) != kActivateLength) return false;
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(timeoutMs)) return false;
    }
    socket.disconnectFromServer();
    return true;
}

}  // namespace zavo
