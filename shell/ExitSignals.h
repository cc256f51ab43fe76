// SIGTERM, SIGINT and the end of the desktop session end ZavoTV the way the tray menu's
// "退出" does, so the play list and the settings are saved on the way out.
#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace zavo {

// One per process, on the UI thread. The signal handler only writes a byte to a pipe.
class ExitSignals : public QObject {
    Q_OBJECT
public:
    // onExit runs on the UI thread, once per signal or session end.
    explicit ExitSignals(std::function<void()> onExit, QObject* parent = nullptr);
    ~ExitSignals() override;

private:
    std::function<void()> onExit_;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace zavo
