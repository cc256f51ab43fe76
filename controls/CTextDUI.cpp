/*
 * Keeps a line of text with its font, colour and alignment for the owner to draw; each accepted
 * change asks the owner for a redraw.
 */
#include "CTextDUI.h"

CTextDUI::CTextDUI(zavo::Window* owner, int id) : CControlDUI(owner, id) {
    font_ = QFont(QStringLiteral("Arial"));
    font_.setPointSizeF(8);
}

void CTextDUI::SetText(const QString& text) {
    text_ = text;
    InvalidateOwner();
}

bool CTextDUI::SetTextFont(const QString& face, qreal points, int style) {
    if (face.isEmpty() || points <= 0) {
        return false;
    }
    QFont font(face);
    font.setPointSizeF(points);
    // A style other than 1 gives the regular weight.
    font.setBold(style == 1);
    font_ = font;
    InvalidateOwner();
    return true;
}

void CTextDUI::SetTextColor(const QColor& color) {
    color_ = color;
    InvalidateOwner();
}

void CTextDUI::SetHorizontalAlignment(Qt::Alignment alignment) {
    // Only the horizontal bits are taken, so a vertical flag from the caller cannot displace the
    // centring.
    alignment_ = (alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
    InvalidateOwner();
}

void CTextDUI::Draw(QPainter& painter) {
    if (text_.isEmpty()) {
        return;
    }
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setFont(font_);
    painter.setPen(color_);
    painter.drawText(QRectF(GetRect()), static_cast<int>(alignment_) | Qt::TextSingleLine, text_);
}
