// A fixture for the updater window: a loopback version server, a publisher
// key, private folders, a test installer that records each run, and the
// shell's open replaced so pages are recorded while files really start.
#pragma once

#include <QImage>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CDlgUpdater.h"
#include "ShellOpen.h"
#include "SigningKey.h"
#include "VersionServer.h"

namespace zavo::test {

// Members are public: table rows of the tests prepare the fixture.
class UpdaterWindowFixture : public ::testing::Test {
public:
    static constexpr char kInstallerPath[] = "/download/ZavoTV-1.1.4.0.sh";
    static constexpr char kPortalHost[] = "portal.zavotv.test";

    void SetUp() override;
    void TearDown() override;

    // Serves a version document naming the test installer.
    void ServeVersion(const std::string& version, const std::string& force);
    // Serves the installer and, unless told otherwise, its signature.
    void ServeInstaller(bool withSignature = true);
    // Creates the window for these arguments, runs its initialisation and,
    // unless told otherwise, lets the update check's decision arrive.
    CDlgUpdater& Open(std::vector<const char*> args, bool waitForCheck = true);

    std::string InstallerUrl() const { return server_.Url(kInstallerPath); }
    std::string InstallerScript() const;
    // What the test installer recorded: one "ran" line per run.
    std::string Runs() const;
    std::string DownloadFolder() const { return (dir_.path() + "/update").toStdString(); }
    QImage SkinImage(const char* name) const;

    VersionServer server_;
    SigningKey publisher_{7};
    QTemporaryDir dir_;
    std::string publicKey_;
    int handOverDelayMs_ = 1000;  // between verification and start, as the program has it
    std::unique_ptr<CDlgUpdater> dialog_;
    int closeCalls_ = 0;
    QStringList openedPages_;
    ShellOpenHandler previousHandler_;
};

struct PlacedImage {
    QImage image;
    QPoint at;
};

// The window's background with images drawn over it, as the window draws them.
QImage Compose(const QImage& background, const std::vector<PlacedImage>& images);

// How many pixels of rect differ by more than a small tolerance between a grab
// and an expected picture.
int DifferingPixels(const QImage& grab, const QImage& expected, const QRect& rect);

}  // namespace zavo::test
