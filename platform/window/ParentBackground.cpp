#include "ParentBackground.h"

#include <QPainter>

namespace zavo {

QImage GrabParentBackground(const QWidget* child) {
    const qreal ratio = child->devicePixelRatioF();
    QImage cut(child->size() * ratio, QImage::Format_RGB32);
    cut.setDevicePixelRatio(ratio);
    cut.fill(Qt::black);
    QWidget* parent = child->parentWidget();
    if (cut.isNull() || !parent || !parent->isVisible()) {
        return cut;
    }
    QPainter painter(&cut);
    // The parent alone (no children): its background and its own painting, clipped to the
    // child's rectangle, which lands at the image's top-left corner.
    parent->render(&painter, QPoint(0, 0), QRegion(child->geometry()),
                   QWidget::DrawWindowBackground);
    return cut;
}

}  // namespace zavo
