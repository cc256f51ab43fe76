// Keeps one process of a program per user session: a lock file in the runtime
// folder decides who came first, and a local socket beside it lets a later start
// ask the first process to come forward.
#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace zavo {

class SingleInstance : public QObject {
    Q_OBJECT

public:
    // name is the program's name; it names the lock file "<name>.lock" and the
    // socket "<name>.socket" in RuntimeFolder().
    explicit SingleInstance(const QString& name, QObject* parent = nullptr);
    ~SingleInstance() override;

    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Takes the lock without waiting. True when this process holds it (also on a
    // repeated call); the process then listens on the socket. False when another
    // process holds it, or when the lock file cannot be opened. The lock is
    // released when this object is destroyed or the process dies.
    bool Claim();
    bool IsFirst() const { return lockFd_ >= 0; }

    // For a later process: asks the holder to come forward. True when the
    // request was delivered within timeoutMs.
    bool NotifyFirst(int timeoutMs = 1000) const;

    QString LockPath() const;
    QString SocketPath() const;

    // $XDG_RUNTIME_DIR when it names a folder, otherwise Qt's private runtime
    // folder for this user.
    static QString RuntimeFolder();

signals:
    // Emitted on the holder's thread when a later process asked it to come forward.
    void activationRequested();

private:
    void OnConnection();

    QString name_;
    int lockFd_ = -1;                 // the locked file while this process holds it
    QLocalServer* server_ = nullptr;  // owned through QObject parenting
};

}  // namespace zavo
