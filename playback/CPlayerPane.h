// A simple child of the player window: a filled rectangle with an optional
// centred text, optionally translucent. It stands for the children whose own
// windows come later (carousel 158, end-of-play panel 167, picture settings
// 142, volume pop-up 163 and label 164, the panel handles) and carries the
// text of the information bar and the title bar.
#pragma once

#include <QColor>
#include <QString>

#include "Window.h"

namespace zavo {

// UI thread only.
class CPlayerPane : public Window {
    Q_OBJECT
public:
    CPlayerPane(QWidget* parent, int controlId, const QColor& background,
                const QString& text = QString());

    void SetText(const QString& text);
    const QString& Text() const { return text_; }
    // A press sends this message to the player window (0: none).
    void SetPressMessage(unsigned message) { pressMessage_ = message; }

protected:
    void OnPaint(QPainter& painter, const QRegion& dirty) override;

private:
    QString text_;
    unsigned pressMessage_ = 0;
};

}  // namespace zavo
