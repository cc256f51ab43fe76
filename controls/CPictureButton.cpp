/*
 * Draws a button from one of four images, picked by its hovered and selected flags, and turns
 * mouse messages into clicks for the parent. Moves and leaves drive the hovered flag, a press is
 * remembered until the release or a leave, and a release inside flips the selected flag before the
 * parent is told. Painting reads the flags afresh, so a state change needs no more than a repaint.
 * The free functions at the end forward to the methods and tolerate a null button.
 */
#include "CPictureButton.h"

#include <QPainter>

#include "Painting.h"
#include "ParentBackground.h"
#include "SkinImage.h"

using namespace zavo;

namespace {

constexpr int kHoverTimeMs = 10;  // hover notices follow a short rest on the button

}  // namespace

CPictureButton::CPictureButton(QWidget* parent, int controlId)
    : Window(parent, Kind::Child, controlId) {
    setFocusPolicy(Qt::ClickFocus);
    On(WM_MOUSEMOVE, &CPictureButton::OnMouseMove);
    On(WM_MOUSEHOVER, [this](WParam w, LParam l) { SendToParent(WM_MOUSEHOVER, w, l); });
    On(WM_MOUSELEAVE, &CPictureButton::OnMouseLeave);
    // A press schedules no repaint, because pressed_ plays no part in choosing the image.
    On(WM_LBUTTONDOWN, [this] { pressed_ = true; });
    On(WM_LBUTTONDBLCLK, [this] { pressed_ = true; });  // a quick second click is a click
    On(WM_LBUTTONUP, &CPictureButton::OnButtonUp);
}

int CPictureButton::SetStateImage(const QImage& image, bool hovered, bool selected) {
    if (image.isNull()) {
        return -1;
    }
    // Hovered adds 2 and selected adds 1, so hovered but unselected is slot 2. copy() gives the
    // button its own pixels, which outlive a buffer the caller's image may wrap.
    images_[(hovered ? 2 : 0) + (selected ? 1 : 0)] = image.copy();
    update();
    return 0;
}

void CPictureButton::SetAllStateImages(const QImage& image) {
    if (image.isNull()) {
        return;
    }
    // One copy of the pixels, shared by the four states (a button of the guide holds its
    // channel's picture once, not four times).
    const QImage own = image.copy();
    for (QImage& state : images_) {
        state = own;
    }
    update();
}

int CPictureButton::LoadHoverImage(bool selected, const QString& path) {
    if (path.isEmpty()) {
        return -1;
    }
    QImage image;
    // Decoded into a local first, so a failure cannot disturb the stored image.
    if (LoadSkinImage(path, image) != 0) {
        return -1;
    }
    return SetStateImage(image, true, selected);
}

const QImage& CPictureButton::StateImage(bool hovered, bool selected) const {
    return images_[(hovered ? 2 : 0) + (selected ? 1 : 0)];
}

void CPictureButton::SetHovered(bool hovered) {
    hovered_ = hovered;
    update();
}

void CPictureButton::SetSelected(bool selected) {
    selected_ = selected;
    update();
}

void CPictureButton::SetStretch(bool on) {
    stretch_ = on;
    update();
}

void CPictureButton::SetSeeThrough(bool on) {
    seeThrough_ = on;
    update();
}

void CPictureButton::OnMouseMove() {
    if (handCursor_) {
        SetCursorShape(Cursor::Hand);
    }
    if (!hovered_) {
        hovered_ = true;
        update();
    }
    TrackMouse(kHoverTimeMs);
}

// Dropping the press makes a later release a no-op in OnButtonUp. repaint() draws at once, so the
// plain image is up before the parent hears of the leave.
void CPictureButton::OnMouseLeave() {
    pressed_ = false;
    hovered_ = false;
    repaint();
    SendToParent(WM_MOUSELEAVE, selected_ ? 1 : 0, static_cast<LParam>(Handle()));
    if (handCursor_) {
        SetCursorShape(Cursor::Arrow);
    }
}

void CPictureButton::OnButtonUp(WParam, LParam where) {
    if (!pressed_) {
        return;
    }
    pressed_ = false;
    if (!rect().contains(XFromLParam(where), YFromLParam(where))) {
        return;  // a press that ends outside is no click
    }
    // Inverted before the notice, so a parent that reads IsSelected() in its BN_CLICKED handler
    // sees the new state; one that wants no toggle must set it back with SetSelected.
    selected_ = !selected_;
    update();
    NotifyCommand(BN_CLICKED);
}

void CPictureButton::OnPaint(QPainter& painter, const QRegion& dirty) {
    if (painting_) {
        return;
    }
    // Each path from here must reach the reset at the end; a return in between would leave the
    // flag set, and the button would not be drawn again.
    painting_ = true;
    const QImage& image = images_[(hovered_ ? 2 : 0) + (selected_ ? 1 : 0)];
    if (!image.isNull() && !size().isEmpty() && seeThrough_) {
        // Nothing is filled first: Qt composes the button over what lies beneath it.
        if (stretch_) {
            DrawImageStretched(painter, rect(), image);
        } else {
            DrawImage(painter, QPoint(0, 0), image);
        }
    } else if (!image.isNull() && !size().isEmpty()) {
        // Background and image are combined off screen and go out in one draw. The size test above
        // also keeps the divisions below from dividing by zero.
        QImage cut = GrabParentBackground(this);
        // The dirty region in image units; nothing of the image falls in an empty one.
        const QSize imageSize = LogicalSize(image);
        const QRect box = dirty.boundingRect();
        const QRect scaled(box.x() * imageSize.width() / width(),
                           box.y() * imageSize.height() / height(),
                           box.width() * imageSize.width() / width(),
                           box.height() * imageSize.height() / height());
        if (!scaled.isEmpty()) {
            QPainter into(&cut);
            if (stretch_) {
                DrawImageStretched(into, rect(), image);
            } else {
                DrawImage(into, QPoint(0, 0), image);
            }
        }
        painter.drawImage(QPoint(0, 0), cut);
    }
    painting_ = false;
}

int SetStateImage(const QImage& image, CPictureButton* button, int hovered, int selected) {
    return button ? button->SetStateImage(image, hovered != 0, selected != 0) : -1;
}

void SetAllStateImages(const QImage& image, CPictureButton* button) {
    if (button) {
        button->SetAllStateImages(image);
    }
}

int LoadHoverImage(CPictureButton* button, int selected, const QString& path) {
    return button ? button->LoadHoverImage(selected != 0, path) : -1;
}
