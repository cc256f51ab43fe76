// Helpers for window tests: synthesized input aimed at one widget, waiting on conditions
// while the message loop runs, and pixel probes. The QApplication exists before any test.
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <vector>

#include "Window.h"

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
// A file manager's drag over `widget` and its drop: text/uri-list with these URLs (and
// the text of the first, as file managers add). True when the widget took the drop.
bool DropUrls(QWidget* widget, const QList<QUrl>& urls, QPoint at = QPoint(5, 5));

// The widget as it would be on screen (its parent and siblings beneath it are not drawn;
// grab the parent to see them).
QImage Grab(QWidget* widget);
// The colour at a logical point of an image grabbed from a widget.
QColor PixelAt(const QImage& image, QPoint at);
// Channel distance for approximate colour checks (smooth scaling blurs edges).
int ColorDistance(const QColor& a, const QColor& b);

// A stand-in parent or peer that records the messages it is given, in arrival order, and
// answers each with `answer`: make it the parent of the window under test (or hand its
// Handle() to it) and compare the recorded sequence.
class MessageRecorder : public Window {
public:
    struct Entry {
        unsigned message;
        WParam wParam;
        LParam lParam;
    };
    explicit MessageRecorder(std::initializer_list<unsigned> messages, QWidget* parent = nullptr,
                             LResult answer = 0);
    std::vector<unsigned> Messages() const;
    // The entries of one message only.
    std::vector<Entry> Of(unsigned message) const;
    void Clear() { entries.clear(); }

    std::vector<Entry> entries;
};

}  // namespace zavo::testkit
