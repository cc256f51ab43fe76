// The picture settings dialog and the volume pop-up offscreen under a
// stand-in player: steps, "恢复", aspect marks, cancel with the saved aspect,
// slider drags, volume keys, wheel and pointer, the label.
#include <gtest/gtest.h>

#include <memory>

#include "CDlgPlayerSets.h"
#include "CDlgVolProp.h"
#include "CDlgVolume.h"
#include "COwnSlider.h"
#include "CPictureButton.h"
#include "CVolumeProg.h"
#include "PlayerRecorder.h"
#include "WindowTestKit.h"

namespace zavo {
namespace {

using testkit::Grab;
using testkit::PixelAt;
using testkit::ProcessEvents;
using testkit::WaitUntil;

// Tests press controls of a real dialog and read what a recorder got in the player's place. `sets`
// is a child widget of `parent` and goes with it, so nothing here deletes it.
class SettingsTest : public ::testing::Test {
protected:
    SettingsTest() {
        parent.resize(640, 480);
        parent.SetBackgroundColor(Qt::white);
        parent.On(WM_KEYDOWN, [this](WParam key, LParam) { parentKeys.push_back(int(key)); });
        sets = new CDlgPlayerSets(&parent, player.Handle());
        sets->MoveWindow((640 - kPlayerSetsWidth) / 2, (480 - kPlayerSetsHeight) / 2,
                         kPlayerSetsWidth, kPlayerSetsHeight);
        parent.show();
        WaitUntil([this] { return sets->isVisible(); }, 2000);
    }

    void Press(int id) {
        testkit::Click(sets->GetDlgItem(id), QPoint(3, 3));
        ProcessEvents();
    }
    // Keeps only the value changes: the cancel command travels under the same UM_PLAYER_COMMAND
    // and must not be counted as one.
    std::vector<PlayerValueChange> Changes() const {
        std::vector<PlayerValueChange> out;
        for (const auto& e : player.Of(UM_PLAYER_COMMAND))
            if (e.wParam == kPlayerCommandValueChange)
                out.push_back(e.change);
        return out;
    }
    std::vector<WParam> Aspects() const {
        std::vector<WParam> out;
        for (const auto& e : player.Of(UM_PLAYER_ASPECT)) out.push_back(e.wParam);
        return out;
    }
    // Writes the marked buttons as the digits of one number, so a single comparison also catches a
    // second mark: 0 is none, 3 is the third alone, 24 would be the second and fourth together.
    int Marked() const {
        int marked = 0;
        for (int a = 1; a <= 4; ++a)
            if (sets->Item<CPictureButton>(kIdSetsAspectFirst + a - 1)->IsSelected())
                marked = marked * 10 + a;
        return marked;
    }

    Window parent;
    test::PlayerRecorder player;
    CDlgPlayerSets* sets = nullptr;
    std::vector<int> parentKeys;
};

TEST_F(SettingsTest, StepButtonsReportTheirSlider) {
    // The sliders do not rest on every value, so a step is not simply the start plus or minus 5: a
    // start of 0 is held as 1 and 50 as 51, and the step goes from there to a value the slider can
    // hold.
    struct {
        int id;
        int kind;
        int startValue;
        int reported;
    } const cases[] = {
        {kIdSetsContrastDown, kValueChangeContrast, -99, -99},    // the left end stays
        {kIdSetsBrightnessDown, kValueChangeBrightness, 0, -4},   // 1 - 5 = -4
        {kIdSetsSaturationDown, kValueChangeSaturation, 50, 47},  // 51 - 5 = 46 lands on 47
        {kIdSetsContrastUp, kValueChangeContrast, 0, 7},          // 1 + 5 = 6 lands on 7
        {kIdSetsBrightnessUp, kValueChangeBrightness, -99, -94},
        {kIdSetsSaturationUp, kValueChangeSaturation, 20, 27},
    };
    for (const auto& c : cases) {
        // All three sliders start alike, so only the type can tell which one a button moved. The
        // entries are cleared afterwards, so that just the click is counted.
        sets->SetSliders(c.startValue, c.startValue, c.startValue);
        player.entries.clear();
        Press(c.id);
        const auto changes = Changes();
        ASSERT_EQ(changes.size(), 1u) << c.id;
        EXPECT_EQ(changes[0].type, c.kind) << c.id;
        EXPECT_EQ(changes[0].value, c.reported) << c.id;
    }
}

// Nothing is cleared before the press, so the exact counts also show that SetSliders and
// MarkAspect change the dialog without telling the player: the mark on 4 leaves no entry in
// Aspects().
TEST_F(SettingsTest, RestoreReportsEachColourAsOneAndSourceAspect) {
    sets->SetSliders(40, -40, 80);
    sets->MarkAspect(4);
    Press(kIdSetsRestore);
    const auto changes = Changes();
    ASSERT_EQ(changes.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        // Relies on the three colour kinds being consecutive numbers from kValueChangeContrast on,
        // reported in that order.
        EXPECT_EQ(changes[i].type, kValueChangeContrast + static_cast<int>(i));
        EXPECT_EQ(changes[i].value, 1);  // position 100 - 99
    }
    EXPECT_EQ(Aspects(), std::vector<WParam>{1});
    EXPECT_EQ(Marked(), 1);
}

TEST_F(SettingsTest, AspectButtonsMarkOneAndTellThePlayer) {
    // The button ids run on from kIdSetsAspectFirst, so aspect a sits at offset a - 1. The list
    // after the loop must hold one message for each press, in the order of the presses.
    for (int a : {2, 3, 4, 1}) {
        Press(kIdSetsAspectFirst + a - 1);
        EXPECT_EQ(Marked(), a);
        EXPECT_EQ(sets->Aspect(), a);
    }
    EXPECT_EQ(Aspects(), (std::vector<WParam>{2, 3, 4, 1}));
}

TEST_F(SettingsTest, CancelRestoresTheAspectSavedOnOpening) {
    // The fixture has already opened the dialog, so it is hidden first: the aspect is saved at the
    // moment of showing, and 2 has to be marked before that.
    sets->ShowWindow(false);
    sets->MarkAspect(2);
    sets->ShowWindow(true);  // opening takes the copy
    ProcessEvents();
    EXPECT_EQ(sets->SavedAspect(), 2);
    Press(kIdSetsAspectFirst + 2);  // "16:9"
    player.entries.clear();
    Press(kIdSetsCancel);
    EXPECT_FALSE(sets->isVisible());
    EXPECT_EQ(Marked(), 2);
    // The cancel command comes first and the aspect second. The press on aspect 3 had already
    // reached the player, so the saved 2 has to be sent again and not just marked.
    ASSERT_EQ(player.entries.size(), 2u);
    EXPECT_EQ(player.entries[0].message, UM_PLAYER_COMMAND);
    EXPECT_EQ(player.entries[0].wParam, kPlayerCommandCancelSettings);
    EXPECT_EQ(player.entries[1].message, UM_PLAYER_ASPECT);
    EXPECT_EQ(player.entries[1].wParam, 2u);
}

TEST_F(SettingsTest, OkAndCloseOnlyHide) {
    for (int id : {kIdSetsOk, kIdSetsClose}) {
        // The previous round left the dialog hidden. Clearing after the opening keeps any message
        // of the opening out of the check.
        sets->ShowWindow(true);
        ProcessEvents();
        player.entries.clear();
        Press(id);
        EXPECT_FALSE(sets->isVisible()) << id;
        EXPECT_TRUE(player.entries.empty()) << id;
    }
}

TEST_F(SettingsTest, DraggingASliderReportsItsKind) {
    COwnSlider* s = sets->Slider(1);
    testkit::MousePress(s, QPoint(5, 7));
    // x = 500 is far enough to the right to end at MaxPosition(). The left button is passed as
    // held, since a move without it is no drag.
    testkit::MouseMove(s, QPoint(500, 7), Qt::LeftButton);
    testkit::MouseRelease(s, QPoint(500, 7));
    ProcessEvents();
    const auto changes = Changes();
    ASSERT_GE(changes.size(), 2u);
    EXPECT_EQ(changes.back().type, kValueChangeBrightness);
    EXPECT_EQ(changes.back().value, s->Model().MaxPosition() - 99);
}

TEST_F(SettingsTest, EnterAndEscapeAreSwallowedAndTheDialogIsDark) {
    sets->setFocus();
    testkit::KeyPress(sets, Qt::Key_Return);
    testkit::KeyPress(sets, Qt::Key_Escape);
    // B is the counter-check: it does reach the parent, so the absence of Return and Escape is the
    // dialog's doing and not a missing route for keys.
    testkit::KeyPress(sets, Qt::Key_B);
    ProcessEvents();
    EXPECT_EQ(parentKeys, std::vector<int>{'B'});
    EXPECT_TRUE(sets->isVisible());

    const QImage image = Grab(&parent);
    const QColor inside = PixelAt(image, sets->geometry().topLeft() + QPoint(340, 150));
    EXPECT_LT(inside.red(), 90);
    EXPECT_EQ(PixelAt(image, QPoint(5, 5)), QColor(Qt::white));
}

class VolumeTest : public ::testing::Test {
protected:
    VolumeTest() {
        parent.resize(640, 480);
        volume = new CDlgVolume(&parent, player.Handle());
        volume->MoveWindow(510, 357, kVolumePopupWidth, kVolumePopupHeight);
        label = new CDlgVolProp(&parent);
        label->MoveWindow(477, 388, 29, 15);
        parent.show();
        WaitUntil([this] { return volume->isVisible(); }, 2000);
        // 28 is halfway along 0 to 56, so a step has room both ways. The move itself sends a label
        // message, which is cleared so that a test starts with no entries.
        volume->MoveTo(28, false);
        player.entries.clear();
    }
    std::vector<PlayerValueChange> Changes() const {
        std::vector<PlayerValueChange> out;
        // There is no filter by command here: whatever the pop-up sends as UM_PLAYER_COMMAND is
        // taken as a value change.
        for (const auto& e : player.Of(UM_PLAYER_COMMAND)) out.push_back(e.change);
        return out;
    }

    Window parent;
    test::PlayerRecorder player;
    CDlgVolume* volume = nullptr;
    CDlgVolProp* label = nullptr;
};

TEST_F(VolumeTest, KeysAndWheelMoveAndReport) {
    struct {
        const char* what;
        int from;
        int to;
    } const cases[] = {
        {"key up stops at 56", 54, 56},
        {"key down stops at 0", 2, 0},
        {"wheel up", 28, 30},
        {"wheel down", 28, 26},
    };
    // The row's place picks the input in the switch, so rows and cases have to stay in the same
    // order.
    int i = 0;
    for (const auto& c : cases) {
        volume->MoveTo(c.from, false);
        player.entries.clear();
        switch (i++) {
            case 0:
                testkit::KeyPress(volume, Qt::Key_Up);
                break;
            case 1:
                testkit::KeyPress(volume, Qt::Key_Down);
                break;
            case 2:
                testkit::Wheel(volume, QPoint(12, 40), 120);
                break;
            default:
                testkit::Wheel(volume, QPoint(12, 40), -120);
                break;
        }
        ProcessEvents();
        EXPECT_EQ(volume->Position(), c.to) << c.what;
        const auto changes = Changes();
        ASSERT_EQ(changes.size(), 1u) << c.what;
        EXPECT_EQ(changes[0].type, kValueChangeVolume);
        EXPECT_EQ(changes[0].value, c.to);
        // One move is reported in two forms: a fraction for the player and a whole percent,
        // rounded down, for the label. For 30 that is 30 / 56 = 0.5357 and 3000 / 56 = 53; for 26
        // the percent is 2600 / 56 = 46.
        EXPECT_DOUBLE_EQ(changes[0].fraction, c.to / 56.0);
        const auto labels = player.Of(UM_PLAYER_VOLUME_LABEL);
        ASSERT_EQ(labels.size(), 1u) << c.what;
        EXPECT_EQ(labels[0].wParam, static_cast<WParam>(c.to));
        EXPECT_EQ(labels[0].lParam, c.to * 100 / 56);
    }
}

TEST_F(VolumeTest, PressingTheBarPutsTheKnobUnderThePointer) {
    CVolumeProg* bar = volume->Bar();
    EXPECT_EQ(bar->geometry(),
              QRect((kVolumePopupWidth - 12) / 2, (kVolumePopupHeight - 68) / 2, 12, 68));
    // The bar counts upwards: y = 0 is its top and gives the largest position, 56, which goes to
    // the label as 100 percent.
    testkit::MousePress(bar, QPoint(6, 0));
    testkit::MouseRelease(bar, QPoint(6, 0));
    ProcessEvents();
    EXPECT_EQ(volume->Position(), 56);
    ASSERT_FALSE(player.Of(UM_PLAYER_VOLUME_LABEL).empty());
    EXPECT_EQ(player.Of(UM_PLAYER_VOLUME_LABEL).back().lParam, 100);

    player.entries.clear();
    volume->MoveTo(0, false);  // a move the player made: the label only
    EXPECT_TRUE(Changes().empty());
    EXPECT_EQ(player.Of(UM_PLAYER_VOLUME_LABEL).size(), 1u);
}

TEST_F(VolumeTest, TheLabelShowsThePercent) {
    // The fixture put the pop-up at 28, which is 50 percent, yet the label still has its starting
    // text: the pop-up tells the player, not the label.
    EXPECT_EQ(label->Text(), QStringLiteral("100%"));
    label->SetPercent(50);
    EXPECT_EQ(label->Text(), QStringLiteral("50%"));
    const QImage image = Grab(label);
    int bright = 0;
    // The label is 29 by 15, so 435 pixels are looked at. A handful of light ones is enough, as
    // the exact glyph shapes depend on the font.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (PixelAt(image, QPoint(x, y)).lightness() > 180)
                ++bright;
    EXPECT_GT(bright, 5);  // white text drawn
}

}  // namespace
}  // namespace zavo
