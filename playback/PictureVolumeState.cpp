/*
 * Holds the current picture and volume values and pushes every accepted change to the view. Load
 * fills them from the configuration and Current hands them back for storing. In between, change
 * records, mute and the settings dialog modify them. Mute and the dialog each keep their own saved
 * copies, so undoing one does not touch the other.
 */
#include "PictureVolumeState.h"

#include <algorithm>
#include <cmath>

#include "VolumeModel.h"

namespace zavo {

void PictureVolumeState::Load(const PlayerConfig& config) {
    volume_ = config.volume;
    word_ = zavo::VolumeWord(volume_);
    view_.SetVolumeWord(word_);
    view_.MoveVolumeBar(static_cast<int>(volume_ * kVolumeSteps), true);
    contrast_ = config.contrast;
    brightness_ = config.brightness;
    saturation_ = config.saturation;
    view_.SetColor(brightness_, contrast_, saturation_);
    aspect_ = config.scale;
    // Gives SavedAspect a valid answer before the dialog has ever been opened.
    savedAspect_ = aspect_;
    view_.SetSliders(contrast_, brightness_, saturation_);
    view_.MarkAspect(aspect_);
}

PlayerConfig PictureVolumeState::Current() const {
    PlayerConfig c;
    // Muting changes word_ but not volume_, so a player closed while muted still stores its
    // audible volume.
    c.volume = volume_;
    c.contrast = contrast_;
    c.brightness = brightness_;
    c.saturation = saturation_;
    c.scale = aspect_;
    return c;
}

void PictureVolumeState::OnValueChange(const PlayerValueChange& change) {
    switch (change.type) {
        case kValueChangeVolume:
            // Moving the volume while muted ends the mute. Button and flag change together,
            // because OnMute acts only when they disagree.
            if (!soundOn_) {
                view_.SetMuteButton(false);
                soundOn_ = true;
            }
            volume_ = std::isfinite(change.fraction) ? std::clamp(change.fraction, 0.0, 1.0) : 0.0;
            word_ = zavo::VolumeWord(volume_);
            view_.SetVolumeWord(word_);
            break;
        case kValueChangeContrast:
            contrast_ = std::clamp(change.value, kColorMin, kColorMax);
            view_.SetColor(brightness_, contrast_, saturation_);
            break;
        case kValueChangeBrightness:
            brightness_ = std::clamp(change.value, kColorMin, kColorMax);
            view_.SetColor(brightness_, contrast_, saturation_);
            break;
        case kValueChangeSaturation:
            saturation_ = std::clamp(change.value, kColorMin, kColorMax);
            view_.SetColor(brightness_, contrast_, saturation_);
            break;
        default:
            break;
    }
}

void PictureVolumeState::OnMute() {
    const bool muted = view_.MuteButton();
    // The click flipped the button before this call, so sound on with a muted button means mute
    // now. When both already agree, nothing happens.
    if (soundOn_ && muted) {
        savedWord_ = word_;
        savedKnob_ = view_.VolumeBarPosition();
        word_ = 0;
        view_.SetVolumeWord(0);
        // Moved without a report: a reported move would come back as a volume change and end the
        // mute at once.
        view_.MoveVolumeBar(0, false);
        soundOn_ = false;
    } else if (!soundOn_ && !muted) {
        word_ = savedWord_;
        view_.SetVolumeWord(word_);
        view_.MoveVolumeBar(savedKnob_, false);
        soundOn_ = true;
    }
}

void PictureVolumeState::OnToggleSettings() {
    if (view_.SettingsShown()) {
        view_.ShowSettings(false);
        return;
    }
    // Copies are taken only on opening, so hiding the dialog keeps what OnCancel would restore.
    savedContrast_ = contrast_;
    savedBrightness_ = brightness_;
    savedSaturation_ = saturation_;
    savedAspect_ = aspect_;
    view_.ShowSettings(true);
}

// Volume is not among the copies, so a volume change made while the dialog was open survives the
// cancel.
void PictureVolumeState::OnCancel() {
    view_.SetColor(savedBrightness_, savedContrast_, savedSaturation_);
    contrast_ = savedContrast_;
    brightness_ = savedBrightness_;
    saturation_ = savedSaturation_;
    view_.SetSliders(contrast_, brightness_, saturation_);
    aspect_ = savedAspect_;
    view_.MarkAspect(aspect_);
}

void PictureVolumeState::OnAspect(int aspect) {
    if (aspect < kAspectMin || aspect > kAspectMax)
        return;
    aspect_ = aspect;
    view_.MarkAspect(aspect_);
}

}  // namespace zavo
