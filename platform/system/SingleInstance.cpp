#include "SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace zavo {
namespace {

// The one request a later process sends; anything else on the socket is ignored.
constexpr char kActivate[] = "activate\n";
constexpr qint64 kActivateLength = sizeof(kActivate) - 1;

}  // namespace

SingleInstance::SingleInstance(const QString& name, QObject* parent) : QObject(parent), name_(name) {}

SingleInstance::~SingleInstance() {
    if (server_) server_->close();
    if (lockFd_ >= 0) ::close(lockFd_);  // closing the descriptor releases the lock
}

QString SingleInstance::RuntimeFolder() {
    const QByteArray env = qgetenv("XDG_RUNTIME_DIR");
    if (!env.isEmpty()) {
        QFileInfo info(QString::fromLocal8Bit(env));
        if (info.isAbsolute() && info.isDir()) return info.absoluteFilePath();
    }
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

QString SingleInstance::LockPath() const { return RuntimeFolder() + "/" + name_ + ".lock"; }

QString SingleInstance::SocketPath() const { return RuntimeFolder() + "/" + name_ + ".socket"; }

bool SingleInstance::Claim() {
    if (lockFd_ >= 0) return true;
    const QByteArray path = QFile::encodeName(LockPath());
    // O_NOFOLLOW: the lock file is never a link planted by someone else.
    int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    lockFd_ = fd;

    // Holding the lock, any socket left behind belongs to a process that died.
    QLocalServer::removeServer(SocketPath());
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (server_->listen(SocketPath())) {
        connect(server_, &QLocalServer::newConnection, this, &SingleInstance::OnConnection);
    }
    return true;
}

void SingleInstance::OnConnection() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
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
    if (!socket.waitForConnected(timeoutMs)) return false;
    if (socket.write(kActivate, kActivateLength) != kActivateLength) return false;
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(timeoutMs)) return false;
    }
    socket.disconnectFromServer();
    return true;
}

}  // namespace zavo
