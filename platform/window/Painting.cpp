/*
 * Draws skin images and text through a painter the caller owns. Callers work in logical units;
 * DrawImageStretched alone converts a source rectangle to pixels, and DrawThreeSlices is built
 * from up to three calls to it. Painter settings changed here are restored before returning, so
 * calls can follow each other in any order.
 */
#include "Painting.h"

#include "SkinImage.h"

namespace zavo {

void DrawImage(QPainter& painter, const QPoint& at, const QImage& image) {
    if (image.isNull()) {
        return;
    }
    // The target takes the logical size, so 48x48 pixels at ratio 2 cover 24x24 units.
    painter.drawImage(QRect(at, LogicalSize(image)), image);
}

void DrawImageStretched(QPainter& painter, const QRect& target, const QImage& image,
                        const QRect& source) {
    if (image.isNull() || target.isEmpty()) {
        return;
    }
    // QPainter takes the source in image pixels, hence PixelRect. Only a source with both sides
    // zero means the whole image; one with a single zero side is empty and draws nothing.
    const QRect from = source.isNull() ? image.rect() : PixelRect(image, source);
    if (from.isEmpty()) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(target, image, from);
    painter.restore();
}

void DrawThreeSlices(QPainter& painter, const QRect& target, const QImage& image,
                     Qt::Orientation orientation, int head, int tail, int headOut, int tailOut) {
    if (image.isNull() || target.isEmpty()) {
        return;
    }
    const QSize size = LogicalSize(image);
    if (orientation == Qt::Vertical) {
        const int len = size.height();
        const int w = size.width();
        // With a target 100 high and both ends 5, the middle gets 90; from an image 30 high with
        // head and tail 5, its 20 source rows are stretched over that. When the ends fill the
        // target, midOut is 0 or less and the middle is skipped.
        const int midOut = target.height() - headOut - tailOut;
        DrawImageStretched(painter, QRect(target.x(), target.y(), target.width(), headOut), image,
                           QRect(0, 0, w, head));
        if (midOut > 0) {
            DrawImageStretched(painter,
                               QRect(target.x(), target.y() + headOut, target.width(), midOut),
                               image, QRect(0, head, w, len - head - tail));
        }
        // QRect::bottom() is y + height - 1, so the 1 puts the slice flush with the target's end.
        // A tail of 0 gives a source that is empty but not null, so it does not turn into the
        // whole image.
        DrawImageStretched(
            painter, QRect(target.x(), target.bottom() + 1 - tailOut, target.width(), tailOut),
            image, QRect(0, len - tail, w, tail));
    } else {
        const int len = size.width();
        const int h = size.height();
        const int midOut = target.width() - headOut - tailOut;
        DrawImageStretched(painter, QRect(target.x(), target.y(), headOut, target.height()), image,
                           QRect(0, 0, head, h));
        if (midOut > 0) {
            DrawImageStretched(painter,
                               QRect(target.x() + headOut, target.y(), midOut, target.height()),
                               image, QRect(head, 0, len - head - tail, h));
        }
        DrawImageStretched(
            painter, QRect(target.right() + 1 - tailOut, target.y(), tailOut, target.height()),
            image, QRect(len - tail, 0, tail, h));
    }
}

void DrawTextIn(QPainter& painter, const QRect& box, const QString& text, const QFont& font,
                const QColor& color, int alignment) {
    if (text.isEmpty()) {
        return;
    }
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(box, alignment | Qt::TextSingleLine, text);
    painter.restore();
}

QFont SkinFont(const QString& face, int pixelSize, bool bold, bool underline) {
    QFont font(face);
    // QFont accepts only pixel sizes above zero, so others become 12.
    font.setPixelSize(pixelSize > 0 ? pixelSize : 12);
    font.setBold(bold);
    font.setUnderline(underline);
    return font;
}

}  // namespace zavo
