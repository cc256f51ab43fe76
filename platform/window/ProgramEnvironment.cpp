/*
 * Finds the program's folder and builds skin and font paths from it, using the environment and
 * /proc so that it works before a QApplication exists.
 */
#include "ProgramEnvironment.h"

#include <unistd.h>

#include <QFileInfo>
#include <cstdlib>
#include <string>

namespace zavo {

QString ModuleFolderPath() {
    if (const char* dir = std::getenv("ZAVO_MODULE_DIR"); dir && *dir) {
        return QString::fromLocal8Bit(dir);
    }
    // /proc/self/exe works before QApplication exists, unlike applicationDirPath().
    char path[4096];
    // readlink adds no terminator; the byte held back leaves room for the one written at path[n].
    const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0) {
        return QStringLiteral(".");
    }
    path[n] = '\0';
    return QFileInfo(QString::fromLocal8Bit(path)).absolutePath();
}

QString SkinFile(const QString& relative) {
    return ModuleFolderPath() + '/' + relative;
}

bool PrepareProgramEnvironment() {
    const QString conf = ModuleFolderPath() + QStringLiteral("/fonts/zavo-fonts.conf");
    if (!QFileInfo::exists(conf)) {
        return false;
    }
    if (const char* set = std::getenv("FONTCONFIG_FILE"); set && *set) {
        return true;
    }
    // Fontconfig reads this when it initialises, so it must be set before then. Overwriting
    // matters because a variable that is set but empty also gets here.
    setenv("FONTCONFIG_FILE", conf.toLocal8Bit().constData(), 1);
    return true;
}

}  // namespace zavo
