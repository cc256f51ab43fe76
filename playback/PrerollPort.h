// The advertisement window as the player window drives it: the pre-roll's
// four operations and its played flag. The window itself is made by the host
// (the advertising subsystem's CDlgAD) as a child of the player window.
#pragma once

namespace zavo {

class Window;

// UI thread only.
class PrerollPort {
public:
    virtual ~PrerollPort() = default;
    virtual Window* AdWindow() = 0;
    virtual void StartPreroll() = 0;
    virtual void StopPreroll() = 0;
    virtual void PausePreroll() = 0;
    virtual void ResetPreroll() = 0;
    // 1 when the movie has finished its pre-roll.
    virtual bool Played() const = 0;
};

}  // namespace zavo
