// The open-file dialog for one existing file, with a filter in the classic
// form "描述|*.a;*.b|描述2|*.c||". While it is shown FileDialogOpen() is
// true, for the whole program (windows that pop up on their own wait).
// Tests and headless runs replace the dialog with SetOpenFileDialogHook.
// Use: std::string path = OpenFileDialog(this, QString::fromUtf8(kFilter));
#pragma once

#include <QString>
#include <functional>
#include <string>

class QWidget;

namespace zavo {

// The chosen path in file system bytes, "" when the viewer cancelled. UI thread.
std::string OpenFileDialog(QWidget* owner, const QString& classicFilter);

// True while an open-file dialog (or its stand-in) runs. Any thread.
bool FileDialogOpen();

// Runs instead of the platform dialog while set (an empty function restores
// it): gets the Qt filter text and answers as OpenFileDialog does.
using OpenFileDialogHook = std::function<std::string(QWidget* owner, const QString& qtFilter)>;
void SetOpenFileDialogHook(OpenFileDialogHook hook);

// "描述|*.a;*.b||" as Qt writes it: "描述 (*.a *.b)", one filter a line.
QString QtFileFilter(const QString& classicFilter);

}  // namespace zavo
