/*
 * Draws a button from one of four looks and turns a press into a notice to its owner window.
 * state_ picks the image, fill, border and text colour together, and the mouse handlers move it
 * from normal to hovered to pressed and then to held_. The handlers and setters only invalidate
 * the rectangle; the look changes when the owner next calls Draw.
 */
#include "CButtonDUI.h"

#include "ControlMessages.h"
#include "Painting.h"
#include "SkinImage.h"
#include "Window.h"

using namespace zavo;

CButtonDUI::CButtonDUI(Window* owner, int id) : CControlDUI(owner, id) {
    font_ = QFont(QStringLiteral("Arial"));
    font_.setPointSizeF(10);
    background_.fill(QColor(0, 0, 0));
    borderColor_.fill(QColor(0, 0, 0));
    textColor_.fill(QColor(0, 0, 0));
}

void CButtonDUI::SetButtonImages(const QString& normal, const QString& hovered,
                                 const QString& pressed, const QString& fourth) {
    const QString* paths[] = {&normal, &hovered, &pressed, &fourth};
    for (int i = 0; i < 4; ++i) {
        LoadSkinImage(*paths[i], images_[i]);
    }
    InvalidateOwner();
}

void CButtonDUI::SetState(int state) {
    // state_ indexes the four-element arrays in Draw, so values outside 0 to 3 are dropped here.
    if (state < kNormal || state > kFourth || state == state_) {
        return;
    }
    state_ = state;
    InvalidateOwner();
}

void CButtonDUI::SetText(const QString& text) {
    text_ = text;
    InvalidateOwner();
}

void CButtonDUI::SetStateColors(int state, QColor background, QColor border, QColor text) {
    if (state < kNormal || state > kFourth) {
        return;
    }
    background_[state] = background;
    borderColor_[state] = border;
    textColor_[state] = text;
    InvalidateOwner();
}

void CButtonDUI::SetTextMargins(int left, int right, int top, int bottom) {
    // QMargins takes left, top, right, bottom, unlike this method's own order. Nothing is
    // repainted; the margins count from the next Draw.
    margins_ = QMargins(left, top, right, bottom);
}

void CButtonDUI::Draw(QPainter& painter) {
    const QRect r = GetRect();
    const QImage& image = images_[state_];
    if (!image.isNull()) {
        DrawImageStretched(painter, r, image);
    } else {
        painter.fillRect(r, background_[state_]);
        if (border_) {
            // A closed one-pixel line through the corners inset by one pixel.
            const int l = r.left() + 1, t = r.top() + 1;
            const int rt = r.left() + r.width() - 1, b = r.top() + r.height() - 1;
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.setPen(QPen(borderColor_[state_], 1));
            const QPoint corners[] = {{l, t}, {rt, t}, {rt, b}, {l, b}};
            painter.drawPolygon(corners, 4);
        }
    }
    if (!text_.isEmpty()) {
        painter.setFont(font_);
        painter.setPen(textColor_[state_]);
        painter.drawText(QRectF(r.marginsRemoved(margins_)), Qt::AlignCenter | Qt::TextSingleLine,
                         text_);
    }
}

bool CButtonDUI::OnMouseMove(unsigned, int x, int y) {
    int next = state_;
    if (Inside(x, y)) {
        // Only a normal button lights up, so a move never overrides the pressed or fourth state.
        if (state_ == kNormal) {
            next = kHovered;
        }
    } else if (state_ != held_) {
        // With held_ at its default kPressed, a hovered button turns normal when the pointer
        // leaves, while a pressed one stays pressed.
        next = kNormal;
    }
    if (next == state_) {
        return false;
    }
    state_ = next;
    InvalidateOwner();
    return true;
}

bool CButtonDUI::OnLButtonDown(unsigned, int x, int y) {
    if (!Inside(x, y) || state_ == kPressed) {
        return false;
    }
    // Set before the notice goes out, so a handler that calls SetState(kNormal) has the last word.
    state_ = kPressed;
    InvalidateOwner();
    // The notice lives on this stack frame; the owner must not keep the pointer.
    DuiNotice notice{"ButtonClick", this, Id(), 0};
    if (Window* owner = Owner()) {
        owner->SendMessage(UM_DUI_NOTICE, PointerWParam(&notice), 0);
    }
    return true;
}

bool CButtonDUI::OnLButtonUp(unsigned, int x, int y) {
    if (!Inside(x, y) || state_ != kPressed) {
        return false;
    }
    // With the default held_ this leaves the button pressed, and further presses send nothing
    // until the owner calls SetState.
    state_ = held_;
    InvalidateOwner();
    return true;
}
