// A drawing step the panel's small widgets share.
#pragma once

#include <QImage>
#include <QPainter>
#include <QRect>

#include "Painting.h"
#include "SkinImage.h"

// The image at its own size, centred in box (a drop-down or search button's square).
inline void DrawImageCentred(QPainter& painter, const QRect& box, const QImage& image) {
    const QSize size = zavo::LogicalSize(image);
    zavo::DrawImage(painter,
                    QPoint(box.x() + (box.width() - size.width()) / 2,
                           box.y() + (box.height() - size.height()) / 2),
                    image);
}
