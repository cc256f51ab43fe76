// What every program's main calls before it creates its QApplication: the environment
// that makes our skin fonts and files resolve the same way on every desktop.
#pragma once

#include <QString>

namespace zavo {

// Call first thing in main, before QApplication:
//   - points FONTCONFIG_FILE at <module folder>/fonts/zavo-fonts.conf, our alias file that
//     maps "宋体" and "新宋体" to Noto Serif CJK SC and then includes the system
//     configuration (a FONTCONFIG_FILE already set by the user is left alone);
// Returns false when the alias file is missing (text then falls back to the system's
// CJK face).
bool PrepareProgramEnvironment();

// The folder of the running program, where "skin/" and "fonts/" lie. Env ZAVO_MODULE_DIR
// overrides it (tests run from build/tests and point it at build/bin). Any thread.
QString ModuleFolderPath();

// ModuleFolderPath() + "/" + relative, e.g. SkinFile("skin/关闭.png").
QString SkinFile(const QString& relative);

}  // namespace zavo
