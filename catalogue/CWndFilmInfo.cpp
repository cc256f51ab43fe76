#include "CWndFilmInfo.h"

#include <QFontMetrics>
#include <QPainter>

#include "Painting.h"

using namespace zavo;

CWndFilmInfo::CWndFilmInfo(QWidget* owner) : CWndPopup(owner), font_(SkinFont("新宋体", 12)) {}

void CWndFilmInfo::ShowInfo(const QString& text, QPoint screenTopLeft) {
    text_ = text;
    const QSize extent = QFontMetrics(font_).size(Qt::TextSingleLine, text);
    MoveWindow(screenTopLeft.x(), screenTopLeft.y(), extent.width() + 10, extent.height() + 6);
    ShowPopup();
    Invalidate();
}

QRect CWndFilmInfo::OwnerArea() const {
    if (!watched_ || !watched_->isVisible())
        return {};
    return ScreenRectOf(watched_).adjusted(0, 0, 0, kAreaBelow);
}

void CWndFilmInfo::OnPaint(QPainter& painter, const QRegion&) {
    painter.fillRect(rect(), Qt::black);
    painter.fillRect(rect().adjusted(1, 1, -1, -1), Qt::white);
    DrawTextIn(painter, rect(), text_, font_, Qt::black, Qt::AlignCenter);
}
