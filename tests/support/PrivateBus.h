// A session dbus-daemon of the test's own, ended with its owner. Header only
// and Qt-based: the tests that use it link Qt6::DBus already.
#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QString>

namespace zavo::test {

class PrivateBus {
public:
    // Starts the daemon and reads the address it prints; an empty Address()
    // means no dbus-daemon could be started (tests skip then).
    PrivateBus() {
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"),
                       QStringLiteral("--print-address")});
        if (!daemon_.waitForStarted(5000))
            return;
        QElapsedTimer clock;
        clock.start();
        while (!daemon_.canReadLine() && clock.elapsed() < 5000 &&
               daemon_.state() == QProcess::Running) {
            daemon_.waitForReadyRead(static_cast<int>(5000 - clock.elapsed()));
        }
        if (daemon_.canReadLine())
            address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    }
    ~PrivateBus() {
        daemon_.kill();
        daemon_.waitForFinished(5000);
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    const QString& Address() const { return address_; }

private:
    QProcess daemon_;
    QString address_;
};

}  // namespace zavo::test
