// Drawing helpers every skinned window uses: images at their size or stretched with
// smooth (halftone-quality) filtering, alpha-blended; three-slice stretching; text.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>

namespace zavo {

// An empty image draws nothing. Images with alpha blend over what is there (source over);
// opaque ones simply cover it.

// At its logical size with its top-left corner at `at`.
void DrawImage(QPainter& painter, const QPoint& at, const QImage& image);
// The whole image, or `source` of it (logical units), stretched into `target` with smooth
// filtering.
void DrawImageStretched(QPainter& painter, const QRect& target, const QImage& image,
                        const QRect& source = QRect());
// Three slices along `orientation`: source [0, head) into the first headOut pixels of
// target, source [head, length - tail) stretched over the middle, source [length - tail,
// length) into the last tailOut pixels. All in logical units.
void DrawThreeSlices(QPainter& painter, const QRect& target, const QImage& image,
                     Qt::Orientation orientation, int head, int tail, int headOut, int tailOut);

// Text on one line in `font` and `color`, aligned in `box` by `alignment` (Qt::Align*),
// with no background of its own.
void DrawTextIn(QPainter& painter, const QRect& box, const QString& text, const QFont& font,
                const QColor& color, int alignment = Qt::AlignLeft | Qt::AlignVCenter);

// A face at a pixel size: SkinFont("新宋体", 12), SkinFont("宋体", 15, true).
QFont SkinFont(const QString& face, int pixelSize, bool bold = false, bool underline = false);

}  // namespace zavo
