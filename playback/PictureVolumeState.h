// The picture and volume values the player holds (contrast, brightness,
// saturation, aspect, volume, sound on, the saved word and knob of a mute, the
// copies taken when the settings dialog opens) and what changes them: value
// change records, mute, the dialog's opening and cancel, Conf.ini at creation
// and destruction. Without widgets: it drives a PictureVolumeView.
#pragma once

#include <cstdint>

#include "PlayerConfig.h"
#include "PlayerMessages.h"

namespace zavo {

// What the state sets on the engine, the sound and the windows.
class PictureVolumeView {
public:
    virtual ~PictureVolumeView() = default;
    virtual void SetColor(int brightness, int contrast, int saturation) = 0;
    virtual void SetVolumeWord(std::uint32_t word) = 0;
    // The control bar's mute button (state 1: the muted image).
    virtual void SetMuteButton(bool muted) = 0;
    virtual bool MuteButton() const = 0;
    // The volume bar's knob; report: the bar reports the change back (type 2).
    virtual void MoveVolumeBar(int position, bool report) = 0;
    virtual int VolumeBarPosition() const = 0;
    // The three sliders, without reporting.
    virtual void SetSliders(int contrast, int brightness, int saturation) = 0;
    virtual void MarkAspect(int aspect) = 0;
    virtual void ShowSettings(bool show) = 0;
    virtual bool SettingsShown() const = 0;
};

class PictureVolumeState {
public:
    explicit PictureVolumeState(PictureVolumeView& view) : view_(view) {}

    // At creation: the stored settings applied (the bar moved and reported,
    // colours set, sliders and aspect marks).
    void Load(const PlayerConfig& config);
    // At destruction: what Save writes.
    PlayerConfig Current() const;

    // UM_PLAYER_COMMAND 9 with types 2 to 5 (others are not this state's).
    void OnValueChange(const PlayerValueChange& change);
    // UM_PLAYER_COMMAND 4; the mute button has already flipped with the click.
    void OnMute();
    // UM_PLAYER_COMMAND 7: opens (copies taken) or hides the dialog.
    void OnToggleSettings();
    // UM_PLAYER_COMMAND 5: the copies become current again.
    void OnCancel();
    // UM_PLAYER_ASPECT from the dialog (1 to 4; others ignored).
    void OnAspect(int aspect);

    bool SoundOn() const { return soundOn_; }
    double Volume() const { return volume_; }
    std::uint32_t VolumeWord() const { return word_; }
    int Aspect() const { return aspect_; }
    int SavedAspect() const { return savedAspect_; }

private:
    PictureVolumeView& view_;
    int contrast_ = 0, brightness_ = 0, saturation_ = 0;
    int aspect_ = 1;
    double volume_ = kDefaultVolume;
    std::uint32_t word_ = 0;
    bool soundOn_ = true;
    std::uint32_t savedWord_ = 0;
    int savedKnob_ = 0;
    int savedContrast_ = 0, savedBrightness_ = 0, savedSaturation_ = 0, savedAspect_ = 1;
};

}  // namespace zavo
