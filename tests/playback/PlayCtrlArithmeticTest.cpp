// The control bar's layout and seek bar, the picture sliders and the volume
// bar: their arithmetic as tables.
#include <gtest/gtest.h>

#include "ControlBarLayout.h"
#include "ProgressModel.h"
#include "SliderModel.h"
#include "VolumeModel.h"

namespace zavo {
namespace {

// Tables of inputs and expected numbers pin down the control bar's arithmetic without opening a
// window. The layout gives the seek bar a drawing length and a shorter range for the knob, 600 and
// 588 at width 640, and the seek bar model is resized with both. The seek bar, slider and volume
// models keep a knob position, clamp it and turn it into a value change record with a fraction. A
// seek bar needs its size before positions mean anything, and has to be active before a release
// asks for a seek.
struct LayoutCase {
    int w, h;
    ControlRect seekBack, seekBar, seekForward, playPause, nextEpisode, mute, settings, miniMode,
        fullScreen;
};

// Two widths show what moves: the left-hand buttons keep their x, the right-hand ones keep their
// distance from the right edge (mute: 640 - 520 = 840 - 720 = 120), and the seek bar takes the
// width less 40.
TEST(ControlBarLayout, TableAt640And840) {
    const LayoutCase cases[] = {
        {640,
         45,
         {0, 3, 9, 9},
         {20, 2, 600, 12},
         {631, 3, 9, 9},
         {20, 20, 16, 16},
         {75, 14, 45, 29},
         {520, 22, 12, 13},
         {545, 20, 15, 15},
         {575, 20, 15, 15},
         {605, 20, 15, 15}},
        {840,
         45,
         {0, 3, 9, 9},
         {20, 2, 800, 12},
         {831, 3, 9, 9},
         {20, 20, 16, 16},
         {75, 14, 45, 29},
         {720, 22, 12, 13},
         {745, 20, 15, 15},
         {775, 20, 15, 15},
         {805, 20, 15, 15}},
    };
    for (const LayoutCase& c : cases) {
        const ControlBarLayout l = ControlBarLayout::For(c.w, c.h);
        EXPECT_EQ(l.seekBack, c.seekBack) << c.w;
        EXPECT_EQ(l.seekBar, c.seekBar) << c.w;
        EXPECT_EQ(l.seekForward, c.seekForward) << c.w;
        EXPECT_EQ(l.playPause, c.playPause) << c.w;
        EXPECT_EQ(l.nextEpisode, c.nextEpisode) << c.w;
        EXPECT_EQ(l.mute, c.mute) << c.w;
        EXPECT_EQ(l.settings, c.settings) << c.w;
        EXPECT_EQ(l.miniMode, c.miniMode) << c.w;
        // Shares its corner with the mini mode button but is 16 pixels square, not 15.
        EXPECT_EQ(l.normalMode, (ControlRect{c.miniMode.x, c.miniMode.y, 16, 16})) << c.w;
        EXPECT_EQ(l.fullScreen, c.fullScreen) << c.w;
        // Stop, time text and marquee have the same x at both widths, so they are checked here and
        // not in the table. With height 45, stop lies at y = 20.
        EXPECT_EQ(l.stop, (ControlRect{45, c.h - 25, 16, 16}));
        EXPECT_EQ(l.timeText, (ControlRect{125, c.h - 23, 96, 16}));
        EXPECT_EQ(l.marquee, (ControlRect{225, 17, 240, 24}));
    }
    EXPECT_EQ(SeekRangeOf(640), 588);
    EXPECT_EQ(SeekDrawingLength(640), 600);
}

// The column is wider and taller than the 12-pixel mute image at x 520: it takes 519 to 532 and,
// from the top of the bar, rows 0 to 35, both ends included.
TEST(ControlBarLayout, MuteColumn) {
    struct {
        int x, y;
        bool over;
    } const cases[] = {
        {519, 20, true}, {532, 20, true}, {518, 20, false}, {533, 20, false},
        {525, 0, true},  {525, 35, true}, {525, 36, false}, {300, 20, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OverMuteColumn(c.x, c.y, 640, 45), c.over) << c.x << "," << c.y;
}

// A fresh bar with both positions at 0 and not yet active. The drawing length goes in before the
// range.
ProgressModel BarAt(int width) {
    ProgressModel m;
    m.Resize(SeekDrawingLength(width), SeekRangeOf(width));
    return m;
}

TEST(ProgressModel, ReleaseSeeksOnlyWhileActiveAndClampsToTheEnds) {
    struct {
        const char* what;
        bool active;
        int releaseX;
        bool seeks;
        double fraction;
        int knob;
    } const cases[] = {
        {"half", true, 294, true, 0.5, 294},
        {"past the left end", true, -40, true, 0.0, 0},
        {"past the right end", true, 900, true, 1.0, 588},
        {"at the start", true, 0, true, 0.0, 0},
        {"no duration known", false, 294, false, 0.0, 0},
    };
    for (const auto& c : cases) {
        ProgressModel m = BarAt(640);
        // Without a known duration the press still starts a drag, but the release yields no record
        // and the knob stays at 0.
        m.SetActive(c.active);
        m.Press();
        EXPECT_TRUE(m.Dragging());
        EXPECT_EQ(m.Played(), 0) << c.what;  // the knob does not move on the press
        const auto change = m.Release(c.releaseX);
        EXPECT_FALSE(m.Dragging());
        ASSERT_EQ(change.has_value(), c.seeks) << c.what;
        EXPECT_EQ(m.Played(), c.knob) << c.what;
        if (change) {
            EXPECT_EQ(change->type, kValueChangeSeek);
            // The fraction is the clamped pixel over the range, 294 / 588 = 0.5. A seek puts its
            // target there alone and leaves the whole number at 0.
            EXPECT_DOUBLE_EQ(change->fraction, c.fraction) << c.what;
            EXPECT_EQ(change->value, 0);
        }
    }
}

TEST(ProgressModel, DragFollowsThePointerAndBlocksUpdates) {
    ProgressModel m = BarAt(640);
    m.SetActive(true);
    EXPECT_FALSE(m.Move(100));  // not dragging: the knob stays
    EXPECT_EQ(m.Played(), 0);
    m.Press();
    // Pointer positions outside the bar are held to the range: 700 becomes 588, and -5 becomes 0.
    EXPECT_TRUE(m.Move(700));
    EXPECT_EQ(m.Played(), 588);
    EXPECT_TRUE(m.Move(-5));
    EXPECT_EQ(m.Played(), 0);
    EXPECT_TRUE(m.Move(200));
    EXPECT_FALSE(m.SetPositions(300, 400));  // the player's tick is ignored mid-drag
    EXPECT_EQ(m.Played(), 200);
    m.Leave();  // leaving ends the drag: the tick's positions count again
    EXPECT_FALSE(m.Dragging());
    EXPECT_TRUE(m.SetPositions(300, 400));
    EXPECT_EQ(m.Played(), 400);
}

TEST(ProgressModel, SetPositionsRules) {
    ProgressModel m = BarAt(640);
    // Buffered comes first, played second. At this width both count in range pixels, up to 588.
    EXPECT_TRUE(m.SetPositions(100, 50));
    EXPECT_EQ(m.Buffered(), 100);
    EXPECT_EQ(m.Played(), 50);
    EXPECT_TRUE(m.SetPositions(-1, -7));  // negative buffered keeps it; played floors at 0
    EXPECT_EQ(m.Buffered(), 100);
    EXPECT_EQ(m.Played(), 0);
    EXPECT_TRUE(m.SetPositions(588, 0));
    EXPECT_EQ(m.BufferedPixels(), 600);  // scaled by drawing length / range
}

// The knob keeps its share of the bar: 294 is half of 588, and widening the bar from 600 to 800
// pixels makes it 294 x 800 / 600 = 392. Going back gives 294 again, with no drift.
TEST(ProgressModel, WideningRescalesTheKnob) {
    struct {
        int from, to, knob, expected;
    } const cases[] = {
        {640, 840, 294, 392},
        {840, 640, 392, 294},
        {640, 640, 100, 100},
        {640, 300, 599, 259},
    };
    for (const auto& c : cases) {
        ProgressModel m = BarAt(c.from);
        m.SetPositions(c.knob, c.knob);
        m.Resize(SeekDrawingLength(c.to), SeekRangeOf(c.to));
        EXPECT_EQ(m.Played(), c.expected) << c.from << "->" << c.to;
        EXPECT_EQ(m.Buffered(), c.expected);
        EXPECT_EQ(m.Range(), SeekRangeOf(c.to));
    }
}

// Position is (value + 99) x 200 / 198 with the rest cut off, and the reported value is position -
// 99. So 50 gives 149 x 200 / 198 = 150, reported as 51; the fraction is 150 / 200 = 0.75. A value
// below -99 stops at position 0.
TEST(SliderModel, SetAndReportTable) {
    constexpr int kKnob = 12;
    struct {
        int set;
        int position;
        int reported;
        double fraction;
    } const cases[] = {
        {0, 100, 1, 0.5},       // 0 comes back as 1
        {-99, 0, -99, 0.0},     //
        {-104, 0, -99, 0.0},    // "-" at the left end
        {97, 197, 98, 0.985},   // near the right end with a 12-pixel knob
        {50, 150, 51, 0.75},    //
        {-50, 49, -50, 0.245},  //
    };
    for (const auto& c : cases) {
        SliderModel s(kValueChangeContrast, kKnob);
        s.SetValue(c.set);
        EXPECT_EQ(s.Position(), c.position) << c.set;
        const PlayerValueChange r = s.Report();
        EXPECT_EQ(r.type, kValueChangeContrast);
        EXPECT_EQ(r.value, c.reported) << c.set;
        EXPECT_DOUBLE_EQ(r.fraction, c.fraction) << c.set;
    }
}

TEST(SliderModel, PastTheTrackEndKeepsTheKnob) {
    SliderModel s(kValueChangeSaturation, 20);  // the knob ends at 190
    s.SetValue(80);                             // 179 x 200 / 198 = 180
    EXPECT_EQ(s.Position(), 180);
    // Steps start from the value read back from the knob, 180 - 99 = 81, and not from the 80 that
    // was set.
    s.SetValue(s.CurrentValue() + kSliderStep);  // 81 + 5 = 86: 186
    EXPECT_EQ(s.Position(), 186);
    s.SetValue(99);  // 200 passes 190: not taken
    EXPECT_EQ(s.Position(), 186);
    // A drag past the end is clamped to 190, whereas a value set past it was dropped and left the
    // knob alone.
    s.DragTo(500);
    EXPECT_EQ(s.Position(), 190);
    s.DragTo(-3);
    EXPECT_EQ(s.Position(), 0);
}

// The steps are not alike: key up adds 2, key down takes 3, and the wheel moves 2 either way.
// Results are held between 0 and 56, so 55 + 2 stops at 56 and 1 - 2 at 0.
TEST(VolumeModel, KeysAndWheelTable) {
    struct {
        const char* what;
        int from;
        int op;  // 1 key up, 2 key down, 3 wheel up, 4 wheel down
        int to;
    } const cases[] = {
        {"up from 54 stops at 56", 54, 1, 56},
        {"up from 28", 28, 1, 30},
        {"up from 0", 0, 1, 2},
        {"down from 2 stops at 0", 2, 2, 0},
        {"down from 28", 28, 2, 25},
        {"down from 56", 56, 2, 53},
        {"wheel up", 10, 3, 12},
        {"wheel up at 55", 55, 3, 56},
        {"wheel down at 1", 1, 4, 0},
        {"wheel down", 30, 4, 28},
    };
    for (const auto& c : cases) {
        VolumeModel v;
        v.SetPosition(c.from);
        switch (c.op) {
            case 1:
                v.KeyUp();
                break;
            case 2:
                v.KeyDown();
                break;
            case 3:
                // 120 is the usual delta for one notch of a wheel; a positive one turns the volume
                // up.
                v.Wheel(120);
                break;
            default:
                v.Wheel(-120);
                break;
        }
        EXPECT_EQ(v.Position(), c.to) << c.what;
    }
}

TEST(VolumeModel, ReportPercentAndPointer) {
    VolumeModel v;
    v.SetVolume(0.5);
    EXPECT_EQ(v.Position(), 28);
    EXPECT_EQ(v.Percent(), 50);
    const PlayerValueChange r = v.Report();
    EXPECT_EQ(r.type, kValueChangeVolume);
    EXPECT_EQ(r.value, 28);
    EXPECT_DOUBLE_EQ(r.fraction, 0.5);
    v.SetPosition(55);
    // 55 / 56 is 98.2 %, shown as 98: only the topmost position reads 100.
    EXPECT_EQ(v.Percent(), 98);
    v.SetPosition(56);
    EXPECT_EQ(v.Percent(), 100);
    v.PointAt(0);  // the top of the bar
    EXPECT_EQ(v.Position(), 56);
    // Pointer y grows downwards while the volume grows upwards, so the full height of the bar
    // means 0, and 34 lands on the middle knob, 28.
    v.PointAt(kVolumeBarHeight);
    EXPECT_EQ(v.Position(), 0);
    v.PointAt(34);
    EXPECT_EQ(v.Position(), 28);
    // A volume above 1.0 is held to the top position.
    v.SetVolume(2.0);
    EXPECT_EQ(v.Position(), 56);
}

}  // namespace
}  // namespace zavo
