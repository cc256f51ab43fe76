// zavo-gallery --png renders every control with our artwork.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include "WindowTestKit.h"

namespace {

TEST(Gallery, RendersItselfToAPngAndExits) {
    const QByteArray build = qgetenv("ZAVO_BUILD_DIR");
    ASSERT_FALSE(build.isEmpty());
    QTemporaryDir dir;
    const QString out = dir.filePath("gallery.png");
    QProcess gallery;
    gallery.start(QString::fromLocal8Bit(build) + "/bin/zavo-gallery", {"--png", out});
    ASSERT_TRUE(gallery.waitForFinished(60000));
    EXPECT_EQ(gallery.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(gallery.exitCode(), 0) << gallery.readAllStandardError().toStdString();
    QImage shot(out);
    ASSERT_FALSE(shot.isNull());
    EXPECT_GE(shot.width(), 1000);
    // The stretched hovered close button (1100, 50, 48 x 38) is our orange plate.
    const QColor plate = shot.pixelColor(1106, 69);
    EXPECT_GT(plate.red(), 200);
    EXPECT_GT(plate.green(), 90);
    EXPECT_LT(plate.blue(), 60);
}

}  // namespace
