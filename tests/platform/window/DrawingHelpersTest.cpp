// Skin image loading, the drawing helpers, CreateGbFont and the font aliases.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QPainter>
#include <QTemporaryDir>

#include "GbFont.h"
#include "Painting.h"
#include "ProgramEnvironment.h"
#include "SkinImage.h"
#include "WindowTestKit.h"

using namespace zavo;

namespace {

// Gives each test a temporary folder that is removed with the fixture, and helpers that write
// images or raw bytes into it and return the full path.
class SkinFiles : public ::testing::Test {
protected:
    // The pixel ratio is set through a free function and outlasts the test, so it is put back to 0
    // here, where it happens even if an assertion ended the test early.
    void TearDown() override { SetSkinPixelRatioForTesting(0); }

    QString Write(const QString& name, const QImage& image) {
        const QString path = dir_.filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    QString WriteBytes(const QString& name, const QByteArray& bytes) {
        const QString path = dir_.filePath(name);
        // The file is closed, and its bytes flushed, when f leaves scope, so the returned path can
        // be read at once.
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    static QImage Filled(QSize size, QColor color) {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(color);
        return image;
    }

    QTemporaryDir dir_;
};

TEST_F(SkinFiles, LoadsPngWithItsAlphaAndReleasesThePreviousImage) {
    QImage source = Filled({4, 3}, QColor(255, 144, 0, 255));
    source.setPixelColor(0, 0, QColor(0, 0, 0, 0));
    const QString path = Write("a.png", source);
    // Starts with another size and colour, so the checks below can only pass if the load replaced
    // it.
    QImage image = Filled({50, 50}, Qt::red);
    ASSERT_EQ(LoadSkinImage(path, image), 0);
    EXPECT_EQ(image.size(), QSize(4, 3));
    EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
    // Premultiplying leaves fully opaque colours unchanged, so an exact comparison holds.
    EXPECT_EQ(image.pixelColor(1, 1), QColor(255, 144, 0));
}

TEST_F(SkinFiles, UndecodableFilesGiveMinusOneAndAnEmptyImage) {
    const struct {
        const char* what;
        QString path;
    } cases[] = {
        {"missing", dir_.filePath("nothing.png")},
        {"empty path", QString()},
        {"corrupt", WriteBytes("bad.png", QByteArray("\x89PNG\r\n\x1a\n garbage", 17))},
        {"truncated", WriteBytes("cut.png",
                                 [&] {
                                     // A PNG's signature and header chunk take 8 + 25 = 33 bytes.
                                     // Keeping 40 leaves a valid header with no usable pixel data,
                                     // so the failure comes in decoding, not in recognising the
                                     // format.
                                     QFile f(Write("whole.png", Filled({64, 64}, Qt::blue)));
                                     f.open(QIODevice::ReadOnly);
                                     return f.readAll().left(40);
                                 }())},
    };
    for (const auto& c : cases) {
        // Begins non-null, so the null check shows that a failed load clears the caller's image
        // and does not leave the old one.
        QImage image = Filled({5, 5}, Qt::red);
        EXPECT_EQ(LoadSkinImage(c.path, image), -1) << c.what;
        EXPECT_TRUE(image.isNull()) << c.what;
    }
}

TEST_F(SkinFiles, HiDpiScreensGetTheTwoXArtworkAtTheSameLogicalSize) {
    const QString path = Write("b.png", Filled({10, 20}, Qt::green));
    Write("b@2x.png", Filled({20, 40}, Qt::blue));
    QImage image;
    SetSkinPixelRatioForTesting(2);
    ASSERT_EQ(LoadSkinImage(path, image), 0);
    EXPECT_EQ(image.size(), QSize(20, 40));
    // Logical size is pixels divided by the ratio: 20 x 40 at 2 gives 10 x 20, the size of the
    // plain file.
    EXPECT_EQ(LogicalSize(image), QSize(10, 20));
    // Goes the other way, from logical to image pixels: each of 0, 5, 10, 5 is doubled.
    EXPECT_EQ(PixelRect(image, QRect(0, 5, 10, 5)), QRect(0, 10, 20, 10));
    // The ratio is read at each load, so the same path now gives the plain file.
    SetSkinPixelRatioForTesting(1);
    ASSERT_EQ(LoadSkinImage(path, image), 0);
    EXPECT_EQ(image.size(), QSize(10, 20));
    SetSkinPixelRatioForTesting(2);
    const QString lone = Write("c.png", Filled({3, 3}, Qt::green));
    ASSERT_EQ(LoadSkinImage(lone, image), 0) << "no 2x file: the plain one serves";
    // The size stays 3 x 3 although the ratio is 2: the image's own artwork decides, not the
    // screen.
    EXPECT_EQ(LogicalSize(image), QSize(3, 3));
}

TEST(Drawing, ThreeSlicesKeepTheEndsAndStretchTheMiddle) {
    // A 10 x 100 image: red rows 0-4, green rows 5-94, blue rows 95-99.
    QImage thumb(10, 100, QImage::Format_ARGB32_Premultiplied);
    thumb.fill(Qt::green);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 10; ++x) thumb.setPixelColor(x, y, Qt::red);
    for (int y = 95; y < 100; ++y)
        for (int x = 0; x < 10; ++x) thumb.setPixelColor(x, y, Qt::blue);
    QImage canvas(10, 300, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::black);
    {
        QPainter p(&canvas);
        // The ends keep their 5 rows, so red fills 0-4 and blue 295-299, while the 90 green rows
        // stretch over the 290 between. The samples at rows 1, 150 and 298 fall one in each slice.
        DrawThreeSlices(p, QRect(0, 0, 10, 300), thumb, Qt::Vertical, 5, 5, 5, 5);
    }
    EXPECT_EQ(canvas.pixelColor(5, 1), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(5, 150), QColor(Qt::green));
    EXPECT_EQ(canvas.pixelColor(5, 298), QColor(Qt::blue));
}

TEST(Drawing, EmptyImagesAndTextsDrawNothing) {
    QImage canvas(8, 8, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::black);
    {
        // The inner block ends the painter before the canvas pixels are read.
        QPainter p(&canvas);
        DrawImage(p, {0, 0}, QImage());
        DrawImageStretched(p, QRect(0, 0, 8, 8), QImage());
        DrawTextIn(p, QRect(0, 0, 8, 8), QString(), SkinFont("宋体", 12), Qt::white);
    }
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(canvas.pixelColor(x, y), QColor(Qt::black));
}

TEST(GbFont, ReplacesTheFontOrChangesNothingOnBadInput) {
    QFont font("Arial");
    // Size and weight differ from what the call should leave, so the checks show that old
    // attributes are reset and not merged.
    font.setPixelSize(30);
    font.setBold(true);
    ASSERT_EQ(CreateGbFont(12, &font, "新宋体"), &font);
    EXPECT_EQ(font.family(), "新宋体");
    EXPECT_EQ(font.pixelSize(), 12);
    EXPECT_EQ(font.weight(), QFont::Normal);
    EXPECT_FALSE(font.italic() || font.underline() || font.strikeOut());

    // Each entry breaks one rule: zero height, negative height, empty face. The font must keep the
    // values of the successful call above.
    const struct {
        int height;
        const char* face;
    } bad[] = {{0, "宋体"}, {-3, "宋体"}, {12, ""}};
    for (const auto& c : bad) {
        EXPECT_EQ(CreateGbFont(c.height, &font, c.face), nullptr);
        EXPECT_EQ(font.family(), "新宋体");
        EXPECT_EQ(font.pixelSize(), 12);
    }
    EXPECT_EQ(CreateGbFont(12, nullptr, "宋体"), nullptr);
}

TEST(GbFont, TheSkinFacesResolveToTheNotoSerifFace) {
    // The expected family depends on this alias file, so without it the test is skipped and not
    // failed.
    if (!QFile::exists(ModuleFolderPath() + "/fonts/zavo-fonts.conf")) {
        GTEST_SKIP() << "alias file not in the build tree";
    }
    for (const char* face : {"宋体", "新宋体"}) {
        // QFontInfo tells which font was actually matched; QFont would only repeat the requested
        // name.
        QFontInfo info(SkinFont(face, 12));
        EXPECT_EQ(info.family(), "Noto Serif CJK SC") << face;
    }
}

}  // namespace
