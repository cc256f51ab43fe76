// A drawn button: an image or a filled (optionally outlined) rectangle per state, with a
// text. The press itself is the click: it sends UM_DUI_NOTICE to the owner.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QMargins>
#include <QString>
#include <array>

#include "CControlDUI.h"

class CButtonDUI : public CControlDUI {
public:
    enum State { kNormal = 0, kHovered = 1, kPressed = 2, kFourth = 3 };

    CButtonDUI(zavo::Window* owner, int id);

    // Loads the four state images (normal, hovered, pressed, fourth); an undecodable file
    // leaves that state without an image.
    void SetButtonImages(const QString& normal, const QString& hovered, const QString& pressed,
                         const QString& fourth);
    int GetState() const { return state_; }
    // The owner sets the state back (to normal after handling the notice).
    void SetState(int state);
    int HeldState() const { return held_; }
    void SetHeldState(int state) { held_ = state; }

    void SetText(const QString& text);
    QString GetText() const { return text_; }
    void SetTextFont(const QFont& font) { font_ = font; }
    void SetStateColors(int state, QColor background, QColor border, QColor text);
    void SetBorder(bool on) { border_ = on; }
    void SetTextMargins(int left, int right, int top, int bottom);

    void Draw(QPainter& painter) override;
    bool OnMouseMove(unsigned flags, int x, int y) override;
    bool OnLButtonDown(unsigned flags, int x, int y) override;
    bool OnLButtonUp(unsigned flags, int x, int y) override;

private:
    bool Inside(int x, int y) const { return GetRect().contains(x, y); }

    std::array<QImage, 4> images_;
    int state_ = kNormal;
    int held_ = kPressed;  // survives the pointer leaving; restored by a release
    QString text_;
    QFont font_;
    std::array<QColor, 4> background_, borderColor_, textColor_;
    bool border_ = false;
    QMargins margins_;
};
