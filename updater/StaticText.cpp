#include "StaticText.h"

#include "Painting.h"

namespace zavo {

StaticText::StaticText(QWidget* parent, int controlId, const QColor& color, const QFont& font)
    : Window(parent, Kind::Child, controlId), color_(color), font_(font) {
    SetMouseTransparent(true);
}

void StaticText::SetText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    update();
}

void StaticText::OnPaint(QPainter& painter, const QRegion&) {
    DrawTextIn(painter, rect(), text_, font_, color_);
}

}  // namespace zavo
