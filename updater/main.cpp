// ZavoVEZiRovozo: asks the service for a newer client, downloads and verifies
// its installer with a progress window, and starts it.
#include <QApplication>

#include "CDlgUpdater.h"
#include "ProgramEnvironment.h"
#include "SingleInstance.h"
#include "UpdaterCommandLine.h"

int main(int argc, char* argv[]) {
    // Read before Qt takes its own options out of argv.
    const zavo::UpdaterCommandLine line = zavo::ParseUpdaterCommandLine(argc, argv);
    zavo::PrepareProgramEnvironment();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    // A second updater leaves at once without doing anything.
    zavo::SingleInstance instance(QStringLiteral("ZavoVEZiRovozo"));
    if (!instance.Claim()) return 0;

    CDlgUpdater dialog(CDlgUpdater::DefaultOptions(line));
    dialog.OnInitDialog();
    if (!dialog.Closed()) dialog.DoModal();
    return 0;
}
