// The player's picture and volume values: value change records, mute with
// its saved word and knob, the settings dialog's copies and cancel, the
// stored settings applied at creation; the pop-up's and label's placement.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PictureVolumeState.h"
#include "VolumeModel.h"

namespace zavo {
namespace {

// The state object is driven against a view that writes each command into a log as text and
// remembers the last values. The state also asks the view for its mute button, knob and dialog, so
// a test plays the viewer by setting those fields and then calling the handler: the field has to
// change first. Comparing the whole log checks the order of the commands as well as their values,
// and that nothing extra was sent. Tests clear the log before the step they look at.
class FakeView : public PictureVolumeView {
public:
    void SetColor(int b, int c, int s) override {
        log.push_back("color " + std::to_string(b) + " " + std::to_string(c) + " " +
                      std::to_string(s));
    }
    // The log shows the lower 16 bits only; a test that needs the whole word compares the field.
    void SetVolumeWord(std::uint32_t w) override {
        word = w;
        log.push_back("word " + std::to_string(w & 0xFFFF));
    }
    void SetMuteButton(bool m) override {
        mute = m;
        log.push_back(m ? "mute image" : "sound image");
    }
    bool MuteButton() const override { return mute; }
    // The log keeps the report flag apart from a silent move. The fake sends no value change back
    // when asked to report, so a test must pass that record on itself.
    void MoveVolumeBar(int p, bool report) override {
        knob = p;
        log.push_back("knob " + std::to_string(p) + (report ? " reported" : ""));
    }
    int VolumeBarPosition() const override { return knob; }
    // Takes contrast first, then brightness, while SetColor takes brightness first. Brightness -20
    // and contrast 10 log as "color -20 10 30" but "sliders 10 -20 30".
    void SetSliders(int c, int b, int s) override {
        log.push_back("sliders " + std::to_string(c) + " " + std::to_string(b) + " " +
                      std::to_string(s));
    }
    void MarkAspect(int a) override { log.push_back("aspect " + std::to_string(a)); }
    void ShowSettings(bool s) override {
        shown = s;
        log.push_back(s ? "show" : "hide");
    }
    bool SettingsShown() const override { return shown; }

    std::vector<std::string> log;
    std::uint32_t word = 0;
    bool mute = false;
    int knob = 0;
    bool shown = false;
};

PlayerValueChange Change(int type, double fraction, int value) {
    PlayerValueChange c;
    c.type = type;
    c.fraction = fraction;
    c.value = value;
    return c;
}

TEST(PictureVolumeState, FirstRunPlaysAtHalfVolumeWithSourceAspect) {
    FakeView view;
    PictureVolumeState state(view);
    state.Load(PlayerConfig{});
    // The default volume of one half gives 0.5 x 65535 = 32767.5, cut to 32767, and knob 28 of 56.
    // Sound, colours, sliders and aspect have to come in this order.
    EXPECT_EQ(view.log, (std::vector<std::string>{"word 32767", "knob 28 reported", "color 0 0 0",
                                                  "sliders 0 0 0", "aspect 1"}));
    VolumeModel bar;
    // Feeds the knob through the bar's own model, to check that what the state sends is what the
    // label shows: 28 / 56 is 50%.
    bar.SetPosition(view.knob);
    EXPECT_EQ(VolumeLabelText(bar.Percent()), "50%");
    EXPECT_EQ(state.Current(), PlayerConfig{});
}

TEST(PictureVolumeState, StoredSettingsAreApplied) {
    FakeView view;
    PictureVolumeState state(view);
    PlayerConfig c;
    c.volume = 0.25;
    c.contrast = 10;
    c.brightness = -20;
    c.saturation = 30;
    c.scale = 3;
    state.Load(c);
    // A quarter volume is word 16383 and knob 14. The colours and the sliders carry the same three
    // numbers in different orders.
    EXPECT_EQ(view.log,
              (std::vector<std::string>{"word 16383", "knob 14 reported", "color -20 10 30",
                                        "sliders 10 -20 30", "aspect 3"}));
    EXPECT_EQ(state.Current(), c);
}

// Volume is taken from the record's fraction, the picture values from its whole number: the 0.3 in
// those rows must have no effect. Load() is not called, so the other two colours stay 0.
TEST(PictureVolumeState, ValueChangeRecordsTable) {
    struct {
        PlayerValueChange change;
        std::vector<std::string> log;
    } const cases[] = {
        {Change(kValueChangeVolume, 1.0, 56), {"word 65535"}},
        {Change(kValueChangeContrast, 0.3, 40), {"color 0 40 0"}},
        {Change(kValueChangeBrightness, 0.3, -7), {"color -7 0 0"}},
        {Change(kValueChangeSaturation, 0.3, 99), {"color 0 0 99"}},
        {Change(kValueChangeSeek, 0.5, 0), {}},  // the player's, not this state's
    };
    for (const auto& c : cases) {
        FakeView view;
        PictureVolumeState state(view);
        state.OnValueChange(c.change);
        EXPECT_EQ(view.log, c.log) << c.change.type;
    }
}

TEST(PictureVolumeState, MuteSavesWordAndKnobAndRestoresThem) {
    FakeView view;
    PictureVolumeState state(view);
    state.Load(PlayerConfig{});
    view.knob = 40;  // the viewer moved the bar
    // The fake's knob was set by hand, so the matching record has to follow by hand too, as the
    // real bar would report it.
    state.OnValueChange(Change(kValueChangeVolume, 40.0 / 56, 40));
    const std::uint32_t before = state.VolumeWord();
    view.log.clear();

    view.mute = true;  // the click flipped the button
    // The handler reads the new position of the button from the view, so the flag has to be set
    // before the call.
    state.OnMute();
    EXPECT_FALSE(state.SoundOn());
    EXPECT_EQ(view.word, 0u);
    // The knob drops to 0 without a report. A reported move would come back as a volume change,
    // and a volume change while muted turns the sound on again.
    EXPECT_EQ(view.log, (std::vector<std::string>{"word 0", "knob 0"}));

    view.log.clear();
    state.OnMute();  // sound off and still muted: nothing
    EXPECT_TRUE(view.log.empty());

    view.mute = false;
    state.OnMute();
    EXPECT_TRUE(state.SoundOn());
    // The saved word comes back exactly, not recomputed from a knob that muting had put at 0.
    EXPECT_EQ(view.word, before);
    EXPECT_EQ(view.knob, 40);
    EXPECT_DOUBLE_EQ(state.Current().volume, 40.0 / 56);  // muting keeps the stored volume
}

TEST(PictureVolumeState, DraggingTheBarWhileMutedUnmutes) {
    FakeView view;
    PictureVolumeState state(view);
    state.Load(PlayerConfig{});
    view.mute = true;
    state.OnMute();
    view.log.clear();
    state.OnValueChange(Change(kValueChangeVolume, 0.25, 14));
    EXPECT_TRUE(state.SoundOn());
    EXPECT_FALSE(view.mute);
    // The button changes before the new volume is set. No knob entry follows, since the viewer has
    // already put the bar where it belongs.
    EXPECT_EQ(view.log, (std::vector<std::string>{"sound image", "word 16383"}));
}

TEST(PictureVolumeState, CancelRestoresWhatWasInEffectWhenOpened) {
    FakeView view;
    PictureVolumeState state(view);
    PlayerConfig c;
    c.contrast = 5;
    c.scale = 2;
    state.Load(c);
    // Opening the dialog takes the copy that cancel goes back to, so it has to come before the
    // changes.
    state.OnToggleSettings();
    EXPECT_TRUE(view.shown);
    state.OnValueChange(Change(kValueChangeContrast, 0, 60));
    state.OnValueChange(Change(kValueChangeBrightness, 0, -30));
    state.OnAspect(3);  // "16:9"
    EXPECT_EQ(state.Aspect(), 3);
    view.log.clear();
    state.OnCancel();
    // Contrast returns to 5, brightness to 0 and the aspect to 2, and the sliders follow. No
    // "hide" and no volume word appear: cancel leaves the dialog open and the sound alone, and the
    // next toggle closes it.
    EXPECT_EQ(view.log, (std::vector<std::string>{"color 0 5 0", "sliders 5 0 0", "aspect 2"}));
    EXPECT_EQ(state.Current(), c);
    state.OnToggleSettings();
    EXPECT_FALSE(view.shown);
    state.OnAspect(9);  // not a mode
    EXPECT_EQ(state.Aspect(), 2);
}

TEST(VolumePlacement, PopupAndLabelTable) {
    EXPECT_EQ(VolumePopupRect(640, 480), (ControlRect{510, 357, 25, 78}));
    // The rows fit x = width - 163 and y = height - 64 - knob, with 3 pixels less on a resize. For
    // 1024 x 768 with knob 56 on a resize: 768 - 64 - 56 - 3 = 645.
    struct {
        int w, h, knob;
        bool onResize;
        ControlRect rect;
    } const cases[] = {
        {640, 480, 28, false, {477, 388, 29, 15}},
        {640, 480, 28, true, {477, 385, 29, 15}},
        {1024, 768, 0, false, {861, 704, 29, 15}},
        {1024, 768, 56, true, {861, 645, 29, 15}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VolumeLabelRect(c.w, c.h, c.knob, c.onResize), c.rect) << c.w << " " << c.knob;
    EXPECT_EQ(VolumeLabelText(100), "100%");
}

}  // namespace
}  // namespace zavo
