/*
 * Turns the classic filter text into Qt's form, then gets a path from the installed hook or,
 * without one, from Qt's own dialog. Both routes run under one shared counter, which
 * FileDialogOpen reads; it is atomic so that a reader on another thread needs no lock.
 */
#include "OpenFileDialog.h"

#include <QFile>
#include <QFileDialog>
#include <QStringList>
#include <atomic>

namespace zavo {
namespace {

std::atomic<int> g_openDialogs{0};

OpenFileDialogHook& Hook() {
    static OpenFileDialogHook hook;  // UI thread only
    return hook;
}

// Counts one running dialog for as long as it lives.
struct DialogShown {
    DialogShown() { ++g_openDialogs; }
    ~DialogShown() { --g_openDialogs; }
    DialogShown(const DialogShown&) = delete;
    DialogShown& operator=(const DialogShown&) = delete;
};

}  // namespace

QString QtFileFilter(const QString& classicFilter) {
    const QStringList parts = classicFilter.split(QLatin1Char('|'));
    QStringList filters;
    // Names and patterns come in pairs, so an odd last part is dropped. "A|*.a;*.b||" splits into
    // "A", "*.a;*.b", "" and "": the first pair gives "A (*.a *.b)", the second is empty and ends
    // the loop.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString& name = parts[i];
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        if (name.isEmpty() || patterns.isEmpty())
            break;  // the "||" that ends the list
        for (QString& p : patterns)
            p = p.trimmed();
        filters << name + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

std::string OpenFileDialog(QWidget* owner, const QString& classicFilter) {
    const QString filter = QtFileFilter(classicFilter);
    // Counted before the hook is tried, so a hook counts as an open dialog too. The destructor
    // lowers the count on every way out, an exception included.
    DialogShown shown;
    if (Hook())
        return Hook()(owner, filter);
    const QString path = QFileDialog::getOpenFileName(owner, QString(), QString(), filter);
    return path.isEmpty() ? std::string() : QFile::encodeName(path).toStdString();
}

bool FileDialogOpen() {
    return g_openDialogs.load() > 0;
}

void SetOpenFileDialogHook(OpenFileDialogHook hook) {
    Hook() = std::move(hook);
}

}  // namespace zavo
