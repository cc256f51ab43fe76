// The seek bar's state without widgets: drawing length, range, played and
// buffered positions, the active flag and the drag rules. CPlayProgressCtrl
// feeds it pointer input and paints what it holds.
#pragma once

#include <optional>

#include "PlayerMessages.h"

namespace zavo {

class ProgressModel {
public:
    // A bar drawn over drawingLength pixels with positions 0..range.
    void Resize(int drawingLength, int range);

    int DrawingLength() const { return length_; }
    int Range() const { return range_; }
    int Played() const { return played_; }
    int Buffered() const { return buffered_; }
    bool Active() const { return active_; }
    bool Dragging() const { return dragging_; }
    void SetActive(bool active) { active_ = active; }

    // The playback window's update: ignored while dragging (false); a
    // negative buffered value keeps the buffered position; played below 0
    // becomes 0. True when the positions were taken.
    bool SetPositions(int buffered, int played);

    // Pointer input in the bar's x. Press starts a drag (the knob stays);
    // Move drags the knob when dragging (true when it moved); Release ends the
    // drag and, only while active, puts the knob at x and gives the seek.
    void Press();
    bool Move(int x);
    std::optional<PlayerValueChange> Release(int x);
    void Leave() { dragging_ = false; }

    // Pixel widths drawn: the buffered part and the played part.
    int BufferedPixels() const;
    int PlayedPixels() const { return played_; }

private:
    int Clamp(int x) const;

    int length_ = 0;
    int range_ = 0;
    int played_ = 0;
    int buffered_ = 0;
    bool active_ = false;
    bool dragging_ = false;
};

}  // namespace zavo
