// The picture settings' slider (COwnSlider) without widgets: values -99..99
// over 200 pixels, a 210-pixel track and a knob of its image's width. A set
// value and the value reported back can differ by one (0 is reported as 1).
#pragma once

#include "PlayerMessages.h"

namespace zavo {

inline constexpr int kSliderLength = 200;
inline constexpr int kSliderTrack = 210;
inline constexpr int kSliderStep = 5;  // the "-" and "+" buttons

class SliderModel {
public:
    // kind: kValueChangeContrast, Brightness or Saturation.
    SliderModel(int kind, int knobWidth) : kind_(kind), knobWidth_(knobWidth) {}

    int Kind() const { return kind_; }
    int Position() const { return position_; }
    int MaxPosition() const { return kSliderTrack - knobWidth_; }
    // -99 + the knob position: what "-" and "+" step from.
    int CurrentValue() const { return position_ - 99; }

    // p = (v + 99) x 200 / 198; taken only when it does not pass the track's
    // end; a negative p puts the knob at 0.
    void SetValue(int value);
    // The knob dragged to a pointer x over the slider (clamped to the track).
    void DragTo(int x);
    // The change as reported: value p - 99, fraction p / 200.
    PlayerValueChange Report() const;

private:
    int kind_;
    int knobWidth_;
    int position_ = 0;
};

}  // namespace zavo
