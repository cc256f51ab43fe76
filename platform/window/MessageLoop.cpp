#include "MessageLoop.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <algorithm>

namespace zavo {

int RunMessageLoop() {
    return QCoreApplication::exec();
}

bool ProcessMessagesFor(int ms, const std::function<bool()>& stop) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        if (stop && stop()) {
            return true;
        }
        QCoreApplication::processEvents(
            QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
            static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
    }
    return stop && stop();
}

}  // namespace zavo
