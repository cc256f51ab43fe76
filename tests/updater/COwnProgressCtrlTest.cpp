/*
 * Checks the progress bar's arithmetic and its painted pixels on a 400 by 30 control. The fixture
 * gives it a red track 10 high, a green fill 14 high and a range of 0 to 100, so one step is 4
 * pixels wide. Parameterised cases cover clamping and fill width, and the other tests grab the
 * shown widget and look at single points.
 */
#include "COwnProgressCtrl.h"

#include <QWidget>

#include <gtest/gtest.h>

#include "WindowTestKit.h"

namespace {

using zavo::testkit::PixelAt;

QImage Filled(int w, int h, QColor colour) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

class ProgressCtrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        host_.resize(400, 30);
        bar_ = new COwnProgressCtrl(&host_, 1008);
        bar_->MoveWindow(0, 0, 400, 30);
        bar_->SetImages(Filled(400, 10, Qt::red), Filled(400, 14, Qt::green));
        bar_->SetDrawWidth(400);
        bar_->SetRange(0, 100);
        bar_->SetBackgroundBrush(QColor(25, 25, 25));
        host_.show();
    }
    QWidget host_;
    COwnProgressCtrl* bar_ = nullptr;
};

struct PosCase {
    int value;
    int position;
    int fillWidth;
};

class ProgressPosTest : public ProgressCtrlTest, public ::testing::WithParamInterface<PosCase> {};

TEST_P(ProgressPosTest, PositionIsClampedAndTheFillFollows) {
    bar_->SetProgressPos(GetParam().value);
    EXPECT_EQ(bar_->Position(), GetParam().position);
    EXPECT_EQ(bar_->FillWidth(), GetParam().fillWidth);
}

// The fill is the clamped position's share of 400 pixels: 33 gives 132, while 150 is held at 100
// and gives 400, and -5 is held at 0.
INSTANTIATE_TEST_SUITE_P(Values, ProgressPosTest,
                         ::testing::Values(PosCase{0, 0, 0}, PosCase{1, 1, 4}, PosCase{33, 33, 132},
                                           PosCase{99, 99, 396}, PosCase{100, 100, 400}, PosCase{150, 100, 400},
                                           PosCase{-5, 0, 0}));

TEST_F(ProgressCtrlTest, ImagesAreCentredAndTheFillCoversThePosition) {
    // Each image is centred in the height of 30: (30 - 10) / 2 = 10 and (30 - 14) / 2 = 8.
    EXPECT_EQ(bar_->TrackOffset(), 10);
    EXPECT_EQ(bar_->FillOffset(), 8);
    bar_->SetProgressPos(25);
    const QImage grab = zavo::testkit::Grab(bar_);
    EXPECT_EQ(PixelAt(grab, {50, 15}), QColor(Qt::green));
    // Position 25 fills x 0 to 99. Row 9 lies above the track, which starts at 10, but inside the
    // fill, which starts at 8.
    EXPECT_EQ(PixelAt(grab, {99, 9}), QColor(Qt::green)) << "the fill is taller than the track";
    EXPECT_EQ(PixelAt(grab, {150, 15}), QColor(Qt::red));
    EXPECT_EQ(PixelAt(grab, {150, 2}), QColor(25, 25, 25));
    EXPECT_EQ(PixelAt(grab, {50, 27}), QColor(25, 25, 25));

    bar_->MoveWindow(0, 0, 400, 20);  // a size change moves both images
    // With a height of 20 the offsets become (20 - 10) / 2 = 5 and (20 - 14) / 2 = 3.
    EXPECT_EQ(bar_->TrackOffset(), 5);
    EXPECT_EQ(bar_->FillOffset(), 3);
}

TEST_F(ProgressCtrlTest, EmptyRangeDrawsNoFill) {
    // A range of length zero has no share to compute, so the width must be 0 and the track stays
    // uncovered.
    bar_->SetRange(50, 50);
    bar_->SetProgressPos(70);
    EXPECT_EQ(bar_->FillWidth(), 0);
    const QImage grab = zavo::testkit::Grab(bar_);
    EXPECT_EQ(PixelAt(grab, {10, 15}), QColor(Qt::red));
}

}  // namespace
