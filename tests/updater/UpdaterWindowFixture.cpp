/*
 * Builds the surroundings in which the updater window is tested and offers helpers to compare what
 * it paints. A test first puts its answers on the loopback server, then calls Open, which hands
 * the fixture's current settings to a new window, initialises it and, by default, waits for the
 * check to end. The close callback counts and hides, so a closed window can still be examined.
 */
#include "UpdaterWindowFixture.h"

#include <QDir>
#include <QPainter>
#include <fstream>
#include <sstream>

#include "ProgramEnvironment.h"
#include "Painting.h"
#include "SkinImage.h"
#include "WindowTestKit.h"

namespace zavo::test {

void UpdaterWindowFixture::SetUp() {
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(QDir(dir_.path()).mkdir("cache"));
    publicKey_ = publisher_.PublicHex();
    previousHandler_ = SetShellOpenHandler([this](const ShellOpenRequest& request) {
        if (request.kind == ShellOpenRequest::Kind::kUrl) {
            // The page is reported as opened without a browser starting.
            openedPages_ << request.target;
            return true;
        }
        return DesktopShellOpen(request);
    });
}

// Held answers are let go before the window is destroyed, because destroying it waits for its
// download thread. The shell handler captures this fixture, so the previous one must be back
// before the fixture is gone.
void UpdaterWindowFixture::TearDown() {
    server_.Release();
    dialog_.reset();
    SetShellOpenHandler(previousHandler_);
}

std::string UpdaterWindowFixture::InstallerScript() const {
    return "#!/bin/sh\necho ran >> '" + (dir_.path() + "/runs.txt").toStdString() + "'\n";
}

// A missing file reads as an empty string, which the tests take as no run.
std::string UpdaterWindowFixture::Runs() const {
    std::ifstream in((dir_.path() + "/runs.txt").toStdString());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void UpdaterWindowFixture::ServeVersion(const std::string& version, const std::string& force) {
    server_.Serve("/Client/refresh", VersionServer::VersionDocument(version, InstallerUrl(), force));
}

void UpdaterWindowFixture::ServeInstaller(bool withSignature) {
    server_.Serve(kInstallerPath, InstallerScript());
    if (withSignature) server_.Serve(std::string(kInstallerPath) + ".sig", publisher_.SignatureText("1.1.4.0", InstallerScript()));
}

CDlgUpdater& UpdaterWindowFixture::Open(std::vector<const char*> args, bool waitForCheck) {
    // The program name takes index 0, as in argv, and the test's arguments follow.
    args.insert(args.begin(), "ZavoVEZiRovozo");
    CDlgUpdater::Options options;
    options.line = ParseUpdaterCommandLine(static_cast<int>(args.size()), args.data());
    options.check = UpdateCheckConfig{server_.Host(), (dir_.path() + "/cache").toStdString()};
    options.download = InstallerDownloadConfig{DownloadFolder(), publicKey_};
    options.moduleFolder = ModuleFolderPath();
    options.portalHost = kPortalHost;
    options.handOverDelayMs = handOverDelayMs_;
    options.closeUpdater = [this] {
        ++closeCalls_;
        dialog_->hide();
    };
    dialog_ = std::make_unique<CDlgUpdater>(std::move(options));
    // Comes after dialog_ is assigned, because initialisation can lead to closeUpdater, which uses
    // dialog_.
    dialog_->OnInitDialog();
    if (waitForCheck) {
        // EXPECT is used here because ASSERT needs a function returning void.
        EXPECT_TRUE(testkit::WaitUntil([this] { return !dialog_->Checking(); }, 20000));
    }
    return *dialog_;
}

QImage UpdaterWindowFixture::SkinImage(const char* name) const {
    QImage image;
    LoadSkinImage(ModuleFolderPath() + "/skin/update/" + QString::fromUtf8(name), image);
    return image;
}

QImage Compose(const QImage& background, const std::vector<PlacedImage>& images) {
    QImage canvas = background.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    for (const PlacedImage& p : images) DrawImage(painter, p.at, p.image);
    painter.end();
    return canvas.convertToFormat(QImage::Format_ARGB32);
}

// QRect's right and bottom lie inside the rectangle, hence the inclusive loops; an empty rect
// gives 0.
int DifferingPixels(const QImage& grab, const QImage& expected, const QRect& rect) {
    constexpr int kTolerance = 6;  // rounding of the same blend done twice
    int differing = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (testkit::ColorDistance(testkit::PixelAt(grab, {x, y}), testkit::PixelAt(expected, {x, y})) > kTolerance) {
                ++differing;
            }
        }
    }
    return differing;
}

}  // namespace zavo::test
