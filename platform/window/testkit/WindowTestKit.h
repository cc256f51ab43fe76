// Helpers for window tests: synthesized input aimed at one widget, waiting on conditions
// while the message loop runs, and pixel probes. The QApplication exists before any test.
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QWidget>
#include <functional>

namespace zavo::testkit {

// Runs the message loop until `done` holds or `timeoutMs` passed; returns done().
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 5000);
// Runs the message loop for about `ms` (to let posted messages arrive; never for timing).
void ProcessEvents(int ms = 0);

// Mouse input as the window system would deliver it, in `widget`'s coordinates.
void MouseMove(QWidget* widget, QPoint at, Qt::MouseButtons held = Qt::NoButton);
void MousePress(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton);
void MouseRelease(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton);
void MouseDoubleClick(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton);
void Click(QWidget* widget, QPoint at);
void MouseEnter(QWidget* widget, QPoint at);
void MouseLeave(QWidget* widget);
void Wheel(QWidget* widget, QPoint at, int delta);
void KeyPress(QWidget* widget, int qtKey);

// The widget as it would be on screen (its parent and siblings beneath it are not drawn;
// grab the parent to see them).
QImage Grab(QWidget* widget);
// The colour at a logical point of an image grabbed from a widget.
QColor PixelAt(const QImage& image, QPoint at);
// Channel distance for approximate colour checks (smooth scaling blurs edges).
int ColorDistance(const QColor& a, const QColor& b);

}  // namespace zavo::testkit
