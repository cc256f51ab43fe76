// The main window at a device pixel ratio of 2 (run with QT_SCALE_FACTOR=2): sizes and
// places stay in logical pixels, the title buttons draw the @2x art pixel for pixel, and the
// strip and the version text land where they do at ratio 1.
#include <gtest/gtest.h>
#include <QApplication>
#include <QImage>

#include "CPictureButton.h"
#include "CPlaceholderChild.h"
#include "CZavoDlg.h"
#include "MainWindowMessages.h"
#include "ProgramEnvironment.h"
#include "RecordingStatistics.h"
#include "WindowTestKit.h"

namespace zavo {
namespace {

class MainWindowScaleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ShellOptions options;
        options.statistics = &stats_;
        options.popups = &stats_;
        options.workArea = [] { return QRect(0, 0, 1920, 1040); };
        options.screenArea = [] { return QRect(0, 0, 1920, 1080); };
        options.windowManagerStates = false;
        options.trayIcon = false;
        dlg_ = std::make_unique<CZavoDlg>(std::move(options));
        dlg_->OnInitDialog();
        dlg_->show();
        testkit::ProcessEvents();
    }

    RecordingStatistics stats_;
    std::unique_ptr<CZavoDlg> dlg_;
};

TEST_F(MainWindowScaleTest, LogicalPlacesAndTheDoubleSizeArt) {
    ASSERT_EQ(dlg_->devicePixelRatioF(), 2.0) << "run with QT_SCALE_FACTOR=2";
    EXPECT_EQ(dlg_->size(), QSize(1200, 570));
    EXPECT_EQ(dlg_->Ports().player->PlayerWindow()->geometry(), QRect(300, 33, 600, 535));
    EXPECT_EQ(dlg_->Button(kIdButtonClose)->geometry(), QRect(1176, 3, 24, 19));

    const QImage shot = testkit::Grab(dlg_.get());
    ASSERT_EQ(shot.size(), QSize(2400, 1140));
    // The close button's device pixels are the @2x image where that image is opaque.
    const QImage art =
        QImage(SkinFile(QStringLiteral("skin/关闭@2x.png"))).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(art.size(), QSize(48, 38));
    // The ratio-1 image blown up differs from the @2x art, so a match tells which was drawn.
    const QImage blownUp = QImage(SkinFile(QStringLiteral("skin/关闭.png")))
                               .scaled(art.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                               .convertToFormat(QImage::Format_ARGB32);
    int opaque = 0;
    int same = 0;
    int sameAsBlownUp = 0;
    for (int y = 0; y < art.height(); ++y) {
        for (int x = 0; x < art.width(); ++x) {
            const QColor want = art.pixelColor(x, y);
            if (want.alpha() < 255)
                continue;
            ++opaque;
            const QColor got = shot.pixelColor(2 * 1176 + x, 2 * 3 + y);
            if (testkit::ColorDistance(got, want) <= 8)
                ++same;
            if (testkit::ColorDistance(blownUp.pixelColor(x, y), want) <= 8)
                ++sameAsBlownUp;
        }
    }
    ASSERT_GT(opaque, 40);
    EXPECT_GE(same, opaque * 95 / 100) << same << " of " << opaque;
    EXPECT_LT(sameAsBlownUp, same) << sameAsBlownUp << " of " << opaque;

    // The version text at its logical place (10, H - 18), in its grey.
    bool versionText = false;
    for (int x = 10; x < 120 && !versionText; ++x) {
        for (int y = 552; y < 568 && !versionText; ++y) {
            versionText = testkit::ColorDistance(testkit::PixelAt(shot, QPoint(x, y)),
                                                 QColor(68, 68, 68)) < 20;
        }
    }
    EXPECT_TRUE(versionText);
    // Below the strip and beside the children the window is black.
    EXPECT_LT(testkit::ColorDistance(testkit::PixelAt(shot, QPoint(150, 300)), Qt::black), 30);
}

}  // namespace
}  // namespace zavo
