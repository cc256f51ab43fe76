#include "ProgressModel.h"

#include <algorithm>

namespace zavo {

void ProgressModel::Resize(int drawingLength, int range) {
    if (length_ > 0) {
        played_ = static_cast<int>(static_cast<long long>(played_) * drawingLength / length_);
        buffered_ = static_cast<int>(static_cast<long long>(buffered_) * drawingLength / length_);
    }
    length_ = drawingLength;
    range_ = std::max(range, 0);
}

bool ProgressModel::SetPositions(int buffered, int played) {
    if (dragging_)
        return false;
    if (buffered >= 0)
        buffered_ = buffered;
    played_ = std::max(played, 0);
    return true;
}

void ProgressModel::Press() {
    dragging_ = true;
}

bool ProgressModel::Move(int x) {
    if (!dragging_)
        return false;
    played_ = Clamp(x);
    return true;
}

std::optional<PlayerValueChange> ProgressModel::Release(int x) {
    dragging_ = false;
    if (!active_)
        return std::nullopt;
    played_ = Clamp(x);
    PlayerValueChange change;
    change.type = kValueChangeSeek;
    change.fraction = range_ > 0 ? static_cast<double>(played_) / range_ : 0.0;
    change.value = 0;
    return change;
}

int ProgressModel::BufferedPixels() const {
    if (range_ <= 0)
        return 0;
    return static_cast<int>(static_cast<long long>(buffered_) * length_ / range_);
}

int ProgressModel::Clamp(int x) const {
    return std::clamp(x, 0, range_);
}

}  // namespace zavo
