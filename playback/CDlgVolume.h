// The volume pop-up (163) over the player beside the mute button: the
// vertical volume bar centred in it, volume keys and the wheel. Every move
// tells the player the knob and percent (UM_PLAYER_VOLUME_LABEL); a move the
// viewer made (or a reported one) is a value change of type 2 for it.
#pragma once

#include "Window.h"

namespace zavo {

class CVolumeProg;

inline constexpr int kVolumePopupWidth = 25;
inline constexpr int kVolumePopupHeight = 78;

// UI thread only.
class CDlgVolume : public Window {
    Q_OBJECT
public:
    CDlgVolume(QWidget* parent, WindowHandle player);

    CVolumeProg* Bar() const { return bar_; }
    int Position() const;
    // Moves the knob; report: the player gets the value change as well.
    void MoveTo(int position, bool report);
    // Volume keys (UM_PLAYER_KEY 2 and 4 reach here through the player).
    void Step(bool up);
    void WheelStep(int delta);

private:
    void Changed(bool report);

    WindowHandle player_;
    CVolumeProg* bar_ = nullptr;
};

}  // namespace zavo
