// The screen's work area and sliding top-level windows into it: the corner
// pop-ups (mini TV, push window) appear just outside the work area and slide
// in a few pixels per timer period.
// Use: const QRect area = zavo::WorkArea(window);
//      window->MoveWindow(area.right() + 1 - w, area.bottom() + 1, w, h);
//      zavo::SlideWindow(window, QPoint(area.right() + 1 - w, area.bottom() + 1 - h), 10, 10,
//                        [window] { window->SetTimer(2, 10000); });
#pragma once

#include <QPoint>
#include <QRect>
#include <functional>

class QWidget;

namespace zavo {

class Window;

// The work area (the screen without the desktop's panels) of the screen that
// shows widget, or of the primary screen; in screen coordinates.
QRect WorkArea(const QWidget* widget = nullptr);

// Whether top-level windows can place and raise themselves. False on native Wayland, where
// the compositor decides where a window goes (XWayland works as X11): corner pop-ups then
// show where they are put, without a slide. ZAVO_NO_WINDOW_PLACEMENT=1 takes that path on
// any platform (to try it on X11).
bool CanPlaceTopLevelWindows();

// One step from `from` toward `to`: each coordinate moves by at most step
// pixels and never past its target.
QPoint SlideStep(QPoint from, QPoint to, int step);

// Moves the top-level window from where it is to `to`, step pixels every
// periodMs (at least 10 ms), on the UI thread; done runs once it arrived. A
// new slide of the same window replaces the running one (its done is
// dropped); the slide ends with the window. Where top-level windows cannot be placed, a
// top-level window is asked for `to` once and done runs soon after, without a slide.
void SlideWindow(Window* window, QPoint to, int step, int periodMs,
                 std::function<void()> done = {});
// Whether a slide of the window is running.
bool IsSliding(const Window* window);

}  // namespace zavo
