#include "SliderModel.h"

#include <algorithm>

namespace zavo {

void SliderModel::SetValue(int value) {
    const int p = (value + 99) * kSliderLength / 198;
    if (p < 0)
        position_ = 0;
    else if (p <= MaxPosition())
        position_ = p;
}

void SliderModel::DragTo(int x) {
    position_ = std::clamp(x - knobWidth_ / 2, 0, std::max(MaxPosition(), 0));
}

PlayerValueChange SliderModel::Report() const {
    PlayerValueChange change;
    change.type = kind_;
    change.value = position_ - 99;
    change.fraction = static_cast<double>(position_) / kSliderLength;
    return change;
}

}  // namespace zavo
