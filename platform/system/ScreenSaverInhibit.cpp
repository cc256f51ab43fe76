/*
 * Holds one screen saver inhibit for as long as Set last asked for it. wanted_ is the wish,
 * asking_ marks an unanswered request and cookie_ is what the service granted. Since the answer
 * arrives later through the event loop, the reply handler compares the grant with the current wish
 * and returns a cookie that is no longer wanted.
 */
#include "ScreenSaverInhibit.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace zavo {

namespace {

const char* const kService = "org.freedesktop.ScreenSaver";
const char* const kPath = "/org/freedesktop/ScreenSaver";
const char* const kInterface = "org.freedesktop.ScreenSaver";

}  // namespace

ScreenSaverInhibit::ScreenSaverInhibit(QObject* parent, const QDBusConnection& connection)
    : QObject(parent), connection_(connection) {}

ScreenSaverInhibit::~ScreenSaverInhibit() {
    wanted_ = false;
    Release();
}

void ScreenSaverInhibit::Set(bool hold) {
    if (hold == wanted_)
        return;
    wanted_ = hold;
    if (hold)
        Inhibit();
    else
        Release();
}

void ScreenSaverInhibit::Inhibit() {
    // A request under way or a held cookie is enough: Set(true), Set(false), Set(true) before the
    // answer sends one Inhibit, whose cookie then serves the last call.
    if (!connection_.isConnected() || asking_ || cookie_ != 0)
        return;
    QDBusMessage call =
        QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                       QString::fromLatin1(kInterface), QStringLiteral("Inhibit"));
    call << QStringLiteral("ZavoTV") << QStringLiteral("播放中");
    asking_ = true;
    auto* watcher = new QDBusPendingCallWatcher(connection_.asyncCall(call, 2000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        asking_ = false;
        const QDBusPendingReply<unsigned> reply = *w;
        if (reply.isError()) {
            emit changed(false);
            return;
        }
        cookie_ = reply.value();
        // Released meanwhile: give the cookie back at once.
        if (!wanted_)
            Release();
        emit changed(cookie_ != 0);
    });
}

void ScreenSaverInhibit::Release() {
    if (cookie_ == 0 || !connection_.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(kService), QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
        QStringLiteral("UnInhibit"));
    call << cookie_;
    // Cleared before sending, so a cookie is returned once; NoBlock sends without waiting for an
    // answer.
    cookie_ = 0;
    connection_.call(call, QDBus::NoBlock);
}

}  // namespace zavo
