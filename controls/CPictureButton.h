// The image button of every skinned window: four state images chosen by hovered and
// selected, drawn over the piece of the parent's background it covers.
#pragma once

#include <QImage>
#include <array>

#include "Window.h"

// Clicks reach the parent as WM_COMMAND (id, BN_CLICKED) when a press ends inside the
// button; each such click also inverts the selected state. Leaving tells the parent with
// WM_MOUSELEAVE (wParam 1 when selected, lParam the button's handle). UI thread only.
class CPictureButton : public zavo::Window {
    Q_OBJECT
public:
    CPictureButton(QWidget* parent, int controlId);

    // Stores a copy of `image` for the state; -1 (and nothing changes) when it is empty.
    int SetStateImage(const QImage& image, bool hovered, bool selected);
    // One copy of `image` for all four states, which share its pixels.
    void SetAllStateImages(const QImage& image);
    // Loads the hovered image of `selected` from a file: 0, or -1 when the path is empty or
    // the file cannot be decoded (the old image stays).
    int LoadHoverImage(bool selected, const QString& path);
    const QImage& StateImage(bool hovered, bool selected) const;

    // The owner reads and writes these freely; the setters repaint.
    bool IsHovered() const { return hovered_; }
    bool IsSelected() const { return selected_; }
    bool IsPressed() const { return pressed_; }
    void SetHovered(bool hovered);
    void SetSelected(bool selected);

    void SetHandCursor(bool on) { handCursor_ = on; }
    bool HandCursor() const { return handCursor_; }
    // false: the state image at its own size from the top-left corner; true: stretched.
    void SetStretch(bool on);
    bool Stretch() const { return stretch_; }
    // false: the image is drawn over a copy of the parent's own pixels under the button;
    // true: over whatever lies beneath on screen, the parent's children below the button
    // included (a button over a web page, whose pixels are not the parent's).
    void SetSeeThrough(bool on);
    bool SeeThrough() const { return seeThrough_; }

protected:
    void OnPaint(QPainter& painter, const QRegion& dirty) override;

private:
    void OnMouseMove();
    void OnMouseLeave();
    void OnButtonUp(zavo::WParam, zavo::LParam where);

    std::array<QImage, 4> images_;  // index hovered * 2 + selected
    bool hovered_ = false;
    bool selected_ = false;
    bool pressed_ = false;
    bool handCursor_ = true;
    bool stretch_ = false;
    bool seeThrough_ = false;
    bool painting_ = false;  // guards against re-entrant painting
};

// The free forms skinned windows use while setting buttons up.
int SetStateImage(const QImage& image, CPictureButton* button, int hovered, int selected);
void SetAllStateImages(const QImage& image, CPictureButton* button);
int LoadHoverImage(CPictureButton* button, int selected, const QString& path);
