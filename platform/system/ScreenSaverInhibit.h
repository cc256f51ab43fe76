// The desktop's screen saver, monitor power-off and suspend held off while the
// player plays: one inhibit of org.freedesktop.ScreenSaver on the session bus
// (Inhibit gives a cookie, UnInhibit returns it). Without a bus or without the
// service nothing is held and nothing fails. Calls are asynchronous, so a slow
// bus never holds the window.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

namespace zavo {

// UI thread only.
class ScreenSaverInhibit : public QObject {
    Q_OBJECT
public:
    // connection: the bus to use (the session bus by default).
    explicit ScreenSaverInhibit(QObject* parent = nullptr,
                                const QDBusConnection& connection = QDBusConnection::sessionBus());
    // Returns what it holds.
    ~ScreenSaverInhibit() override;

    // Holds or releases the inhibit; repeated calls with the same value do nothing.
    void Set(bool hold);
    bool Wanted() const { return wanted_; }
    // The service's cookie while an inhibit is held (0: none).
    unsigned Cookie() const { return cookie_; }

signals:
    // After each answer of the service: whether an inhibit is held now.
    void changed(bool held);

private:
    void Inhibit();
    void Release();

    QDBusConnection connection_;
    bool wanted_ = false;
    bool asking_ = false;  // an Inhibit call waits for its answer
    unsigned cookie_ = 0;
};

}  // namespace zavo
