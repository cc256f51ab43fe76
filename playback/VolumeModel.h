// The volume pop-up's vertical bar (CVolumeProg) without widgets: knob
// positions 0..56 counted upward from the bottom of a 12 x 68 bar.
#pragma once

#include <string>

#include "ControlBarLayout.h"
#include "PlayerMessages.h"

namespace zavo {

inline constexpr int kVolumeSteps = 56;
inline constexpr int kVolumeBarWidth = 12;
inline constexpr int kVolumeBarHeight = 68;
inline constexpr int kVolumeWheelStep = 2;

class VolumeModel {
public:
    int Position() const { return position_; }
    // Clamped to 0..56.
    void SetPosition(int position);
    // The knob at volume x 56 (truncated), volume 0..1.
    void SetVolume(double volume);

    // Volume keys: (p / 56 +- 0.05) x 56 truncated, within 0..56.
    void KeyUp();
    void KeyDown();
    // A wheel step: +-2 by the delta's sign, within 0..56.
    void Wheel(int delta);
    // The pointer at y of the bar (0 its top) puts the knob under it.
    void PointAt(int y);

    // The change reported: type 2, fraction p / 56, value p.
    PlayerValueChange Report() const;
    // The label's percentage: p / 56 x 100, truncated.
    int Percent() const;

private:
    int position_ = 0;
};

// The volume pop-up in the player's client area (W x H): (W - 130, H - 123)
// to (W - 105, H - 45).
ControlRect VolumePopupRect(int width, int height);
// The percentage label beside a knob at height knob: after a label message
// (W - 163, H - knob - 64) to (W - 134, H - knob - 49); after a resize of the
// player three pixels higher.
ControlRect VolumeLabelRect(int width, int height, int knob, bool onResize);
// The label's text: the percent and "%".
std::string VolumeLabelText(int percent);

}  // namespace zavo
