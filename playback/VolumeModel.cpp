#include "VolumeModel.h"

#include <algorithm>
#include <cmath>

namespace zavo {
namespace {

// The knob's half height: a pointer at the bar's top puts the knob at 56.
constexpr int kKnobHalf = (kVolumeBarHeight - kVolumeSteps) / 2;

}  // namespace

void VolumeModel::SetPosition(int position) {
    position_ = std::clamp(position, 0, kVolumeSteps);
}

void VolumeModel::SetVolume(double volume) {
    if (!std::isfinite(volume))
        volume = 0.0;
    SetPosition(static_cast<int>(std::clamp(volume, 0.0, 1.0) * kVolumeSteps));
}

void VolumeModel::KeyUp() {
    const double step = (static_cast<double>(position_) / kVolumeSteps + 0.05) * kVolumeSteps;
    SetPosition(std::min(static_cast<int>(step), kVolumeSteps));
}

void VolumeModel::KeyDown() {
    const double step = (static_cast<double>(position_) / kVolumeSteps - 0.05) * kVolumeSteps;
    SetPosition(std::max(static_cast<int>(step), 0));
}

void VolumeModel::Wheel(int delta) {
    if (delta > 0)
        SetPosition(position_ + kVolumeWheelStep);
    else if (delta < 0)
        SetPosition(position_ - kVolumeWheelStep);
}

void VolumeModel::PointAt(int y) {
    SetPosition(kVolumeBarHeight - kKnobHalf - y);
}

PlayerValueChange VolumeModel::Report() const {
    PlayerValueChange change;
    change.type = kValueChangeVolume;
    change.fraction = static_cast<double>(position_) / kVolumeSteps;
    change.value = position_;
    return change;
}

int VolumeModel::Percent() const {
    return static_cast<int>(static_cast<double>(position_) / kVolumeSteps * 100.0);
}

ControlRect VolumePopupRect(int w, int h) {
    return {w - 130, h - 123, 25, 78};
}

ControlRect VolumeLabelRect(int w, int h, int knob, bool onResize) {
    const int top = h - knob - (onResize ? 67 : 64);
    return {w - 163, top, 29, 15};
}

std::string VolumeLabelText(int percent) {
    return std::to_string(percent) + "%";
}

}  // namespace zavo
