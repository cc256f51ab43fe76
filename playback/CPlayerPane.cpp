#include "CPlayerPane.h"

#include <QPainter>

#include "Messages.h"
#include "Painting.h"

namespace zavo {

CPlayerPane::CPlayerPane(QWidget* parent, int controlId, const QColor& background,
                         const QString& text)
    : Window(parent, Kind::Child, controlId), text_(text) {
    SetBackgroundColor(background);
    On(WM_LBUTTONDOWN, [this] {
        if (pressMessage_ != 0)
            PostToParent(pressMessage_);
    });
}

void CPlayerPane::SetText(const QString& text) {
    if (text == text_)
        return;
    text_ = text;
    Invalidate();
}

void CPlayerPane::OnPaint(QPainter& painter, const QRegion&) {
    if (text_.isEmpty())
        return;
    DrawTextIn(painter, rect().adjusted(6, 0, -6, 0), text_, SkinFont("新宋体", 12, false),
               QColor(255, 255, 255), Qt::AlignCenter);
}

}  // namespace zavo
