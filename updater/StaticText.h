// A line of text drawn in one colour over whatever lies beneath it (the
// dialog's skin); the updater's status text.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include "Window.h"

namespace zavo {

class StaticText : public Window {
    Q_OBJECT

public:
    StaticText(QWidget* parent, int controlId, const QColor& color, const QFont& font);

    // Plain text: markup is shown as typed, never interpreted.
    void SetText(const QString& text);
    const QString& Text() const { return text_; }

protected:
    void OnPaint(QPainter& painter, const QRegion& dirty) override;

private:
    QString text_;
    QColor color_;
    QFont font_;
};

}  // namespace zavo
