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
    // socket "<name>.socket" in RuntimeFolder(), resolved here.
    explicit SingleInstance(const QString& name, QObject* parent = nullptr);
    ~SingleInstance() override;

    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    enum class ClaimResult {
        kFirst,        // this process holds the lock and listens on the socket
        kHeld,         // another process holds the lock: this one is a later start
        kUnavailable,  // no lock could be created (no runtime folder, the file
                       // cannot be opened): nobody can say who came first
    };

    // Takes the lock without waiting (a repeated call gives kFirst again). The
    // lock is released when this object is destroyed or the process dies.
    ClaimResult TryClaim();
    // Whether this process runs as the first instance: true unless another
    // process holds the lock. A lock that cannot be created lets the program
    // run, so a broken runtime folder never stops it.
    bool Claim() { return TryClaim() != ClaimResult::kHeld; }
    // Whether this process holds the lock.
    bool IsFirst() const { return lockFd_ >= 0; }

    // For a later process: asks the holder to come forward. True when the
    // request was delivered within timeoutMs.
    bool NotifyFirst(int timeoutMs = 1000) const;

    QString LockPath() const;
    QString SocketPath() const;

    // $XDG_RUNTIME_DIR when it is a real folder of this user with mode 0700,
    // otherwise a private 0700 folder of ours under the cache folder
    // (GetRuntimeFolder); no trailing "/". Empty when none could be made.
    static QString RuntimeFolder();

signals:
    // Emitted on the holder's thread when a later process asked it to come forward.
    void activationRequested();

private:
    void OnConnection();

    QString name_;
    QString folder_;                  // RuntimeFolder() when constructed
    int lockFd_ = -1;                 // the locked file while this process holds it
    QLocalServer* server_ = nullptr;  // owned through QObject parenting
};

}  // namespace zavo
