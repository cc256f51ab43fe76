// CPictureButton: click semantics, hover and leave notices, and what it draws over its
// parent.
#include <gtest/gtest.h>

#include <QPainter>
#include <QTemporaryDir>

#include "CPictureButton.h"
#include "ParentBackground.h"
#include "WindowTestKit.h"

using namespace zavo;
namespace tk = zavo::testkit;

namespace {

// Exercises an image button for each pairing of hovered and selected, both in what it tells its
// parent and in what it paints over it. The parent records the click, leave and hover messages
// with both parameters, and paints a gradient whose colour depends only on the row, so a grabbed
// pixel reveals which row of background lies under a transparent part. Mouse tests send input to
// the button and read the recorded notices; drawing tests grab the parent, so their coordinates
// are the parent's. The button sits at (20, 40), which has to be subtracted to get its own
// coordinates.
struct Notice {
    unsigned message;
    WParam w;
    LParam l;
};

// A parent painting a vertical gradient, recording what its buttons tell it.
class GradientParent : public Window {
public:
    GradientParent() {
        MoveWindow(0, 0, 100, 100);
        for (unsigned m : {WM_COMMAND, WM_MOUSELEAVE, WM_MOUSEHOVER}) {
            // m is captured by value, so each handler records the message it was registered for
            // after the loop is over.
            On(m, [this, m](WParam w, LParam l) { notices.push_back({m, w, l}); });
        }
    }
    // Shared by painting and checks, so both use the same formula: row 45 gives blue 90. The cap
    // at 255 is not reached in a window 100 rows high.
    static QColor At(int y) { return QColor(0, 0, std::min(255, y * 2)); }
    void OnPaint(QPainter& p, const QRegion&) override {
        for (int y = 0; y < height(); ++y) {
            p.fillRect(QRect(0, y, width(), 1), At(y));
        }
    }
    std::vector<Notice> notices;
};

// 20 x 20: left half opaque orange, right half fully transparent.
QImage HalfOrange() {
    // A new QImage holds undefined pixels, so it is cleared to transparent before the left half is
    // painted.
    QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.fillRect(QRect(0, 0, 10, 20), QColor(255, 144, 0));
    return image;
}

class PictureButtonTest : public ::testing::Test {
protected:
    // The button has no images yet; tests that check its drawing set their own. It is created
    // before the parent is shown and so appears with it, and as a child it is deleted by the
    // parent.
    void SetUp() override {
        button = new CPictureButton(&parent, 1005);
        button->MoveWindow(20, 40, 20, 20);
        parent.show();
    }
    // Gives just the message codes in order, so that one comparison with a list also rules out
    // extra messages.
    std::vector<unsigned> Messages() const {
        std::vector<unsigned> out;
        for (const Notice& n : parent.notices) out.push_back(n.message);
        return out;
    }
    GradientParent parent;
    CPictureButton* button = nullptr;
};

TEST_F(PictureButtonTest, ACompletedClickTogglesSelectedAndTellsTheParent) {
    tk::Click(button, {5, 5});
    EXPECT_TRUE(button->IsSelected());
    ASSERT_EQ(Messages(), std::vector<unsigned>{WM_COMMAND});
    // The click packs two values into w: the control id in the low word and the notification code
    // in the high word.
    EXPECT_EQ(LoWord(parent.notices[0].w), 1005u);
    EXPECT_EQ(HiWord(parent.notices[0].w), BN_CLICKED);
    EXPECT_EQ(parent.notices[0].l, static_cast<LParam>(button->Handle()));
    // (19, 19) is the last pixel inside the 20 by 20 button, so the click still counts.
    tk::Click(button, {19, 19});
    EXPECT_FALSE(button->IsSelected());
    EXPECT_EQ(parent.notices.size(), 2u);
}

TEST_F(PictureButtonTest, APressThatEndsOutsideTogglesNothingAndSendsNoClick) {
    // One point lies beyond each edge. x = 20 is the first column outside, since the button's own
    // columns run from 0 to 19.
    const QPoint outside[] = {{20, 5}, {-1, 5}, {5, 25}, {5, -3}};
    for (const QPoint& at : outside) {
        tk::MousePress(button, {5, 5});
        EXPECT_TRUE(button->IsPressed());
        tk::MouseMove(button, at, Qt::LeftButton);
        tk::MouseRelease(button, at);
        EXPECT_FALSE(button->IsPressed());
    }
    EXPECT_FALSE(button->IsSelected());
    EXPECT_TRUE(parent.notices.empty());
    tk::MouseRelease(button, {5, 5});  // a release without a press is no click either
    EXPECT_TRUE(parent.notices.empty());
}

TEST_F(PictureButtonTest, SameImageInEveryStateStillTogglesOnEveryClick) {
    button->SetAllStateImages(HalfOrange());
    for (int i = 1; i <= 3; ++i) {
        tk::Click(button, {5, 5});
        EXPECT_EQ(button->IsSelected(), i % 2 == 1);
    }
}

// The four states hold one copy of the pixels: the caller's image may change or go.
TEST_F(PictureButtonTest, AllStatesShareOneCopyOfTheImage) {
    std::vector<uchar> pixels(20 * 20 * 4, 0);
    {
        // This QImage only borrows the buffer of 20 * 20 * 4 bytes and does not own it, so fill
        // writes into pixels itself. The block ends its life before the buffer is reused.
        QImage borrowed(pixels.data(), 20, 20, QImage::Format_ARGB32_Premultiplied);
        borrowed.fill(QColor(255, 144, 0));
        button->SetAllStateImages(borrowed);
    }
    std::fill(pixels.begin(), pixels.end(), uchar(0));  // the caller reuses its buffer
    // constBits never detaches, so equal pointers prove shared pixels; a call to bits could make a
    // private copy and spoil the comparison.
    const uchar* shared = button->StateImage(false, false).constBits();
    EXPECT_NE(shared, pixels.data());
    for (bool hovered : {false, true}) {
        for (bool selected : {false, true}) {
            const QImage& state = button->StateImage(hovered, selected);
            EXPECT_EQ(state.constBits(), shared) << hovered << selected;
            EXPECT_EQ(state.pixelColor(3, 3), QColor(255, 144, 0)) << hovered << selected;
        }
    }
    // Changing one state later leaves the others as they were.
    ASSERT_EQ(button->SetStateImage(HalfOrange(), true, false), 0);
    EXPECT_EQ(button->StateImage(false, false).constBits(), shared);
    // Column 15 is in the transparent half of the new image, while the state beside it is still
    // solid orange there.
    EXPECT_EQ(button->StateImage(true, false).pixelColor(15, 5).alpha(), 0);
    EXPECT_EQ(button->StateImage(false, false).pixelColor(15, 5), QColor(255, 144, 0));
    button->SetAllStateImages(QImage());  // an empty image changes nothing
    EXPECT_EQ(button->StateImage(false, false).constBits(), shared);
}

TEST_F(PictureButtonTest, LeavingRepaintsNormalAndTellsTheParentTheSelectedState) {
    for (bool selected : {false, true}) {
        // The parent lives through both rounds, so the list is emptied to let the check below
        // expect a single message.
        parent.notices.clear();
        button->SetSelected(selected);
        tk::MouseMove(button, {5, 5});
        EXPECT_TRUE(button->IsHovered());
        EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
        // Pressing first shows that leaving also cancels a press that has begun: the pressed flag
        // drops and no click is sent.
        tk::MousePress(button, {5, 5});
        tk::MouseLeave(button);
        EXPECT_FALSE(button->IsHovered());
        EXPECT_FALSE(button->IsPressed());
        EXPECT_EQ(button->cursor().shape(), Qt::ArrowCursor);
        ASSERT_EQ(Messages(), std::vector<unsigned>{WM_MOUSELEAVE});
        EXPECT_EQ(parent.notices[0].w, selected ? 1u : 0u);
        EXPECT_EQ(parent.notices[0].l, static_cast<LParam>(button->Handle()));
    }
}

TEST_F(PictureButtonTest, TheHandCursorCanBeTurnedOff) {
    button->SetHandCursor(false);
    tk::MouseMove(button, {5, 5});
    EXPECT_NE(button->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(PictureButtonTest, HoverNoticesReachTheParentUnchanged) {
    tk::MouseMove(button, {7, 9});
    // The hover notice comes only after the pointer has rested for a while, so the test has to
    // wait for it.
    ASSERT_TRUE(tk::WaitUntil([&] { return !parent.notices.empty(); }));
    EXPECT_EQ(parent.notices[0].message, WM_MOUSEHOVER);
    EXPECT_EQ(XFromLParam(parent.notices[0].l), 7) << "button coordinates, as the button got them";
    EXPECT_EQ(YFromLParam(parent.notices[0].l), 9);
}

TEST_F(PictureButtonTest, ImageSettersRefuseEmptyAndUndecodableSources) {
    EXPECT_EQ(button->SetStateImage(QImage(), false, false), -1);
    // The free function takes hovered and then selected as numbers, so 1, 1 fills the state read
    // back as (true, true).
    EXPECT_EQ(SetStateImage(HalfOrange(), button, 1, 1), 0);
    EXPECT_FALSE(button->StateImage(true, true).isNull());
    EXPECT_EQ(LoadHoverImage(button, 1, QString()), -1);
    EXPECT_EQ(LoadHoverImage(button, 1, "/nonexistent/skin.png"), -1);
    EXPECT_FALSE(button->StateImage(true, true).isNull()) << "a failed load keeps the old image";
    QTemporaryDir dir;
    const QString path = dir.filePath("hover.png");
    ASSERT_TRUE(HalfOrange().save(path));
    // LoadHoverImage fills a hovered state, and its number says whether it is the selected one: 0
    // is read back as (true, false).
    EXPECT_EQ(LoadHoverImage(button, 0, path), 0);
    EXPECT_EQ(button->StateImage(true, false).size(), QSize(20, 20));
    EXPECT_EQ(SetStateImage(HalfOrange(), nullptr, 0, 0), -1);
}

TEST_F(PictureButtonTest, TransparentPixelsShowTheParentsGradient) {
    button->SetAllStateImages(HalfOrange());
    const QImage shot = tk::Grab(&parent);
    // Button at (20, 40): left half orange, right half the gradient at that row.
    EXPECT_EQ(tk::PixelAt(shot, {25, 45}), QColor(255, 144, 0));
    // x = 35 is column 15 of the button, in its transparent half. The first, a middle and the last
    // row are checked, so a background cut from the wrong height would show: row 50 must have blue
    // 100.
    for (int y : {40, 50, 59}) {
        EXPECT_EQ(tk::PixelAt(shot, {35, y}), GradientParent::At(y)) << y;
    }
}

TEST_F(PictureButtonTest, SeeThroughShowsTheSiblingBeneathNotTheParent) {
    // A plain sibling created first lies below the button, as a web page does.
    auto* below = new QWidget(&parent);
    // Without this a plain QWidget does not fill itself with its palette colour, and there would
    // be nothing to see beneath the button.
    below->setAutoFillBackground(true);
    QPalette palette = below->palette();
    palette.setColor(QPalette::Window, QColor(0, 150, 70));
    below->setPalette(palette);
    below->setGeometry(0, 0, 100, 100);
    below->show();
    // The sibling was created after the button and so starts above it; raising the button puts the
    // sibling beneath.
    button->raise();
    button->SetAllStateImages(HalfOrange());
    EXPECT_EQ(tk::PixelAt(tk::Grab(&parent), {35, 45}), GradientParent::At(45))
        << "by default the parent's own pixels";
    button->SetSeeThrough(true);
    const QImage shot = tk::Grab(&parent);
    EXPECT_EQ(tk::PixelAt(shot, {25, 45}), QColor(255, 144, 0));
    for (int y : {40, 50, 59}) {
        EXPECT_EQ(tk::PixelAt(shot, {35, y}), QColor(0, 150, 70)) << y;
    }
}

TEST_F(PictureButtonTest, TheStateImageFollowsHoveredAndSelected) {
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    for (int state = 0; state < 4; ++state) {
        QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
        image.fill(colours[state]);
        // The index holds both flags: 0 is neither, 1 selected, 2 hovered and 3 both. The loop
        // below sets the flags by the same rule.
        button->SetStateImage(image, state >= 2, state % 2 == 1);
    }
    for (int state = 0; state < 4; ++state) {
        // Both flags are set directly, without mouse input, so no click or leave can alter the
        // state between the steps.
        button->SetHovered(state >= 2);
        button->SetSelected(state % 2 == 1);
        EXPECT_EQ(tk::PixelAt(tk::Grab(&parent), {30, 50}), colours[state]) << state;
    }
}

TEST_F(PictureButtonTest, StretchDrawsTheImageOverTheWholeButton) {
    QImage small(4, 4, QImage::Format_ARGB32_Premultiplied);
    small.fill(QColor(255, 144, 0));
    button->SetAllStateImages(small);
    // (35, 55) is (15, 15) inside the button, beyond a 4 by 4 image drawn from the corner, so the
    // gradient shows until stretching is on.
    EXPECT_EQ(tk::PixelAt(tk::Grab(&parent), {35, 55}), GradientParent::At(55))
        << "own size: corner only";
    button->SetStretch(true);
    EXPECT_EQ(tk::PixelAt(tk::Grab(&parent), {35, 55}), QColor(255, 144, 0));
}

TEST_F(PictureButtonTest, WithoutAnImageTheButtonLeavesItsPlaceUndrawn) {
    const QImage shot = tk::Grab(&parent);
    EXPECT_EQ(tk::PixelAt(shot, {30, 50}), GradientParent::At(50));
    button->MoveWindow(20, 40, 0, 0);  // zero size: nothing to draw, nothing breaks
    tk::Grab(&parent);
}

TEST(ParentBackground, IsBlackWithoutAVisibleParent) {
    GradientParent parent;
    auto* child = new Window(&parent);
    child->MoveWindow(10, 60, 5, 5);
    // The parent has not been shown yet, so the result is black although the parent has a gradient
    // to paint.
    QImage cut = GrabParentBackground(child);
    EXPECT_EQ(cut.pixelColor(2, 2), QColor(0, 0, 0)) << "hidden parent";
    parent.show();
    cut = GrabParentBackground(child);
    // The child's top is at row 60, so its row 2 shows row 62 of the parent, with blue 124.
    EXPECT_EQ(cut.pixelColor(2, 2), GradientParent::At(62));
    // A window with no parent at all gets black as well. It is given a size so that pixel (1, 1)
    // exists.
    Window orphan;
    orphan.resize(3, 3);
    EXPECT_EQ(GrabParentBackground(&orphan).pixelColor(1, 1), QColor(0, 0, 0));
}

TEST(PictureButtonLayered, AButtonInALayeredBarIsComposedOnce) {
    // The control bar: a child window at opacity 200 over the video area.
    Window player;
    player.MoveWindow(0, 0, 60, 60);
    player.SetBackgroundColor(QColor(255, 255, 255));
    auto* bar = new Window(&player);
    bar->MoveWindow(0, 0, 60, 30);
    bar->SetBackgroundColor(QColor(0, 0, 0));
    // The alpha is on the bar, so the button must be painted into the bar before both are blended
    // over the player together.
    bar->SetLayeredAlpha(200);
    auto* button = new CPictureButton(bar, 1031);
    button->MoveWindow(0, 0, 20, 20);
    button->SetAllStateImages(HalfOrange());
    player.show();
    const QImage shot = tk::Grab(&player);
    // Black under the transparent half, blended once at 200/255 over white.
    EXPECT_LE(tk::ColorDistance(tk::PixelAt(shot, {15, 5}), QColor(55, 55, 55)), 3);
    // The orange works out as 255 * 200 / 255 + 55 = 255 for red, 144 * 200 / 255 + 55, about 168,
    // for green and 55 for blue. Blending twice would leave less of the white: about 12 instead of
    // 55 under the black half.
    const QColor orange = tk::PixelAt(shot, {5, 5});
    EXPECT_LE(tk::ColorDistance(orange, QColor(255, 168, 55)), 3) << orange.name().toStdString();
}

}  // namespace
