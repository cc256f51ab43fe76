#include "WebEngineSetup.h"

#include <unistd.h>

#include <QCoreApplication>

namespace zavo {

QByteArray WebEngineSwitches(bool runningAsRoot) {
    // Each switch stops one kind of traffic or service the engine would start
    // by itself; the pages we show are the only thing it should load.
    QByteArray switches =
        "--disable-background-networking --disable-component-update --disable-sync"
        " --disable-domain-reliability --disable-breakpad --no-pings"
        " --disable-default-apps --no-first-run --disable-client-side-phishing-detection"
        " --dns-prefetch-disable";
    if (runningAsRoot) switches += " --no-sandbox";
    const QByteArray existing = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").trimmed();
    if (!existing.isEmpty()) switches = existing + ' ' + switches;
    return switches;
}

bool UseSoftwareSceneGraph() {
    return qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") &&
           qEnvironmentVariableIsEmpty("QSG_RHI_BACKEND");
}

void PrepareWebEngine() {
    static bool done = false;
    if (done || QCoreApplication::instance() != nullptr) return;
    done = true;
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", WebEngineSwitches(::geteuid() == 0));
    if (UseSoftwareSceneGraph()) qputenv("QT_QUICK_BACKEND", "software");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

}  // namespace zavo
