/*
 * Paints the skin's artwork with QPainter: gradient fills, rounded plates, text labels and a set
 * of icon glyphs. Glyph shapes are given as fractions of a square centred in the target box, and
 * At turns them into painter coordinates, so one design serves all sizes. Small helpers build pens
 * and filled polygons for DrawGlyph, which also calls Label for the digit in one icon. DrawGlyph
 * and Label restore the painter's state; Plate leaves its outline pen set.
 */
#include "SkinArt.h"

#include <QFont>
#include <QLinearGradient>
#include <QtMath>
#include <algorithm>
#include <array>
#include <cmath>

namespace skinart {

namespace {

// Round caps reach half the pen width past each end point, which is why line ends in the glyphs
// stay inside the square's edge.
QPen Stroke(const QColor& color, qreal width) {
    QPen pen(color, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// A square of side s centred in box: glyphs are designed on it.
QRectF Square(const QRectF& box) {
    // The shorter side decides: a 48 by 24 box at the origin gives a 24 square starting at x = 12.
    const qreal s = std::min(box.width(), box.height());
    return QRectF(box.center().x() - s / 2, box.center().y() - s / 2, s, s);
}

// Fractions run from the top left corner and are not clamped. On that 24 square, (0.5, 0.25)
// becomes (24, 6).
QPointF At(const QRectF& q, qreal fx, qreal fy) {
    return QPointF(q.left() + q.width() * fx, q.top() + q.height() * fy);
}

// Takes corner points as fractions of q, in drawing order. fillPath paints with c alone, so the
// current pen and brush do not matter and no outline widens the shape.
void Polygon(QPainter& p, const QRectF& q, std::initializer_list<QPointF> unit, const QColor& c) {
    QPainterPath path;
    bool first = true;
    for (const QPointF& u : unit) {
        const QPointF pt = At(q, u.x(), u.y());
        if (first) {
            path.moveTo(pt);
            first = false;
        } else {
            path.lineTo(pt);
        }
    }
    path.closeSubpath();
    p.fillPath(path, c);
}

// The shape ends at 0.56 of the width, leaving the right part free for the sound arcs or the mute
// cross.
void Speaker(QPainter& p, const QRectF& q, const QColor& c) {
    Polygon(p, q,
            {{0.08, 0.36}, {0.30, 0.36}, {0.56, 0.12}, {0.56, 0.88}, {0.30, 0.64}, {0.08, 0.64}},
            c);
}

}  // namespace

// The colour run is tied to the box's own top and bottom, so both end colours show whatever the
// box's position or height.
void Gradient(QPainter& p, const QRectF& box, const QColor& top, const QColor& bottom) {
    QLinearGradient g(box.topLeft(), box.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(box, g);
}

// Leaves antialiasing to the caller; without that hint the rounded corners come out jagged.
void Plate(QPainter& p, const QRectF& box, const QColor& top, const QColor& bottom, qreal radius,
           const QColor& edge) {
    QLinearGradient g(box.topLeft(), box.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    p.fillPath(path, g);
    // An invalid QColor means no outline. drawPath also fills with the painter's current brush, so
    // a caller that wants an edge must have no brush set, or the gradient is painted over.
    if (edge.isValid()) {
        p.setPen(QPen(edge, 1));
        p.drawPath(path);
    }
}

void Label(QPainter& p, const QRectF& box, const QString& text, qreal pixelSize,
           const QColor& color, int flags, bool bold) {
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    // Qt needs a pixel size above zero, so a size such as 0.3, which rounds to 0, becomes 1.
    font.setPixelSize(std::max(1, qRound(pixelSize)));
    font.setBold(bold);
    // Without hinting the letter shapes are not snapped to the pixel grid, so they keep their
    // proportions at different sizes.
    font.setHintingPreference(QFont::PreferNoHinting);
    p.save();
    p.setFont(font);
    p.setPen(color);
    p.drawText(box, flags, text);
    p.restore();
}

// Each case starts with antialiasing on, no brush and a round pen of width w, and may change them
// freely. Cases must leave by break, not return, so that the restore at the end runs.
void DrawGlyph(QPainter& p, Glyph glyph, const QRectF& box, const QColor& c) {
    const QRectF q = Square(box);
    const qreal s = q.width();
    // A 24 square gives 2.88; below about 8.3 the stroke would be thinner than 1, so it is held
    // there.
    const qreal w = std::max<qreal>(1.0, s * 0.12);  // stroke width
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setBrush(Qt::NoBrush);
    p.setPen(Stroke(c, w));
    switch (glyph) {
        case Glyph::Play:
            Polygon(p, q, {{0.22, 0.10}, {0.88, 0.50}, {0.22, 0.90}}, c);
            break;
        case Glyph::Pause:
            p.fillRect(QRectF(At(q, 0.20, 0.12), At(q, 0.42, 0.88)), c);
            p.fillRect(QRectF(At(q, 0.58, 0.12), At(q, 0.80, 0.88)), c);
            break;
        case Glyph::Stop:
            p.fillRect(QRectF(At(q, 0.18, 0.18), At(q, 0.82, 0.82)), c);
            break;
        case Glyph::Next:
            Polygon(p, q, {{0.14, 0.14}, {0.66, 0.50}, {0.14, 0.86}}, c);
            p.fillRect(QRectF(At(q, 0.70, 0.14), At(q, 0.86, 0.86)), c);
            break;
        case Glyph::Back15:
            // Two left-pointing triangles, the tip of the second touching the base of the first at
            // 0.50; Forward15 mirrors them.
            Polygon(p, q, {{0.50, 0.10}, {0.50, 0.90}, {0.02, 0.50}}, c);
            Polygon(p, q, {{0.98, 0.10}, {0.98, 0.90}, {0.50, 0.50}}, c);
            break;
        case Glyph::Forward15:
            Polygon(p, q, {{0.02, 0.10}, {0.02, 0.90}, {0.50, 0.50}}, c);
            Polygon(p, q, {{0.50, 0.10}, {0.50, 0.90}, {0.98, 0.50}}, c);
            break;
        case Glyph::Volume:
            Speaker(p, q, c);
            p.setPen(Stroke(c, w * 0.8));
            // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock.
            // Starting at -50 and spanning 100 centres both arcs on the speaker's axis, opening to
            // the right.
            p.drawArc(QRectF(At(q, 0.40, 0.30), At(q, 0.80, 0.70)), -50 * 16, 100 * 16);
            p.drawArc(QRectF(At(q, 0.34, 0.12), At(q, 0.98, 0.88)), -50 * 16, 100 * 16);
            break;
        case Glyph::Mute:
            Speaker(p, q, c);
            p.setPen(Stroke(c, w * 0.8));
            p.drawLine(At(q, 0.66, 0.34), At(q, 0.96, 0.66));
            p.drawLine(At(q, 0.96, 0.34), At(q, 0.66, 0.66));
            break;
        case Glyph::Settings: {
            const QPointF centre = q.center();
            p.setPen(Stroke(c, w * 1.3));
            for (int i = 0; i < 8; ++i) {
                // Eight teeth, 45 degrees apart. They run from 0.28 to 0.44 of the size, so their
                // inner ends sit on the ring of radius 0.27 drawn next and no gap shows.
                const qreal a = i * M_PI / 4;
                p.drawLine(centre + QPointF(std::cos(a), std::sin(a)) * s * 0.28,
                           centre + QPointF(std::cos(a), std::sin(a)) * s * 0.44);
            }
            p.setPen(Stroke(c, w));
            p.drawEllipse(centre, s * 0.27, s * 0.27);
            p.drawEllipse(centre, s * 0.09, s * 0.09);
            break;
        }
        case Glyph::FullScreen:
            // Each row is a corner and the directions pointing inward from it: {0.9, 0.1, -1, 1}
            // draws arms to (0.6, 0.1) and (0.9, 0.4). Naming the type in the first row is enough
            // for the others to be deduced.
            for (auto [x, y, dx, dy] : {std::array<qreal, 4>{0.1, 0.1, 1, 1},
                                        {0.9, 0.1, -1, 1},
                                        {0.1, 0.9, 1, -1},
                                        {0.9, 0.9, -1, -1}}) {
                p.drawLine(At(q, x, y), At(q, x + dx * 0.3, y));
                p.drawLine(At(q, x, y), At(q, x, y + dy * 0.3));
            }
            break;
        case Glyph::Mini:
            // An outlined frame with a small filled picture at its lower right; Normal uses the
            // same frame with a filled band along the top.
            p.drawRect(QRectF(At(q, 0.08, 0.16), At(q, 0.92, 0.84)));
            p.fillRect(QRectF(At(q, 0.50, 0.50), At(q, 0.82, 0.74)), c);
            break;
        case Glyph::Normal:
            p.drawRect(QRectF(At(q, 0.08, 0.16), At(q, 0.92, 0.84)));
            p.fillRect(QRectF(At(q, 0.08, 0.16), At(q, 0.92, 0.32)), c);
            break;
        case Glyph::Close:
            p.drawLine(At(q, 0.22, 0.22), At(q, 0.78, 0.78));
            p.drawLine(At(q, 0.78, 0.22), At(q, 0.22, 0.78));
            break;
        case Glyph::Minimise:
            p.drawLine(At(q, 0.22, 0.70), At(q, 0.78, 0.70));
            break;
        case Glyph::Maximise:
            p.drawRect(QRectF(At(q, 0.22, 0.24), At(q, 0.78, 0.76)));
            p.drawLine(At(q, 0.22, 0.30), At(q, 0.78, 0.30));
            break;
        case Glyph::PinOn:
        case Glyph::PinOff: {
            // A push pin: head, body and needle; "off" is crossed out.
            p.fillRect(QRectF(At(q, 0.34, 0.10), At(q, 0.66, 0.20)), c);
            Polygon(p, q, {{0.38, 0.20}, {0.62, 0.20}, {0.70, 0.56}, {0.30, 0.56}}, c);
            p.drawLine(At(q, 0.50, 0.56), At(q, 0.50, 0.92));
            // Both pin states share the drawing above, so a change to the pin's shape keeps them
            // alike.
            if (glyph == Glyph::PinOff) {
                p.setPen(Stroke(c, w * 0.9));
                p.drawLine(At(q, 0.14, 0.14), At(q, 0.86, 0.86));
            }
            break;
        }
        case Glyph::BothPanels:
            p.drawRect(QRectF(At(q, 0.08, 0.18), At(q, 0.92, 0.82)));
            p.drawLine(At(q, 0.32, 0.18), At(q, 0.32, 0.82));
            p.drawLine(At(q, 0.68, 0.18), At(q, 0.68, 0.82));
            break;
        case Glyph::ArrowLeft:
            Polygon(p, q, {{0.70, 0.15}, {0.70, 0.85}, {0.25, 0.50}}, c);
            break;
        case Glyph::ArrowRight:
            Polygon(p, q, {{0.30, 0.15}, {0.30, 0.85}, {0.75, 0.50}}, c);
            break;
        case Glyph::ArrowUp:
            Polygon(p, q, {{0.15, 0.70}, {0.85, 0.70}, {0.50, 0.25}}, c);
            break;
        case Glyph::ArrowDown:
        case Glyph::DropDown:
            Polygon(p, q, {{0.15, 0.32}, {0.85, 0.32}, {0.50, 0.74}}, c);
            break;
        case Glyph::Plus:
            p.drawLine(At(q, 0.20, 0.50), At(q, 0.80, 0.50));
            p.drawLine(At(q, 0.50, 0.20), At(q, 0.50, 0.80));
            break;
        case Glyph::Minus:
            p.drawLine(At(q, 0.20, 0.50), At(q, 0.80, 0.50));
            break;
        case Glyph::Restore:
        case Glyph::Replay:
        case Glyph::OrderLoop: {
            const QRectF ring(At(q, 0.18, 0.18), At(q, 0.82, 0.82));
            // Starts at 60 degrees and runs 300 anticlockwise, leaving a gap at the upper right.
            // The arc starts near (0.66, 0.22), where the arrowhead is placed; moving the ring
            // means moving the arrowhead too.
            p.drawArc(ring, 60 * 16, 300 * 16);
            const QPointF tip = At(q, 0.66, 0.20);
            Polygon(p, q, {{0.56, 0.04}, {0.82, 0.20}, {0.56, 0.36}}, c);
            Q_UNUSED(tip);
            // Replay differs from the other two by a small play triangle inside the ring.
            if (glyph == Glyph::Replay) {
                Polygon(p, q, {{0.42, 0.36}, {0.66, 0.50}, {0.42, 0.64}}, c);
            }
            break;
        }
        case Glyph::OrderSingle: {
            const QRectF ring(At(q, 0.14, 0.14), At(q, 0.86, 0.86));
            // The same open ring, a little larger to make room for the digit, with its arrowhead
            // moved up to meet the new start near (0.68, 0.19).
            p.drawArc(ring, 60 * 16, 300 * 16);
            Polygon(p, q, {{0.56, 0.00}, {0.84, 0.16}, {0.56, 0.32}}, c);
            // Label saves and restores the painter itself, so calling it here is harmless. On a 24
            // square the digit is 11 pixels high in font size.
            Label(p, q, QStringLiteral("1"), s * 0.46, c, Qt::AlignCenter, true);
            break;
        }
        case Glyph::OrderSequence:
            // Three list lines, ending at 0.62 so that the downward arrow has the right side to
            // itself.
            for (qreal y : {0.22, 0.50, 0.78}) {
                p.drawLine(At(q, 0.12, y), At(q, 0.62, y));
            }
            Polygon(p, q, {{0.70, 0.56}, {0.94, 0.56}, {0.82, 0.86}}, c);
            break;
        case Glyph::Folder: {
            Polygon(p, q,
                    {{0.08, 0.22},
                     {0.40, 0.22},
                     {0.48, 0.32},
                     {0.92, 0.32},
                     {0.92, 0.82},
                     {0.08, 0.82}},
                    c);
            break;
        }
        case Glyph::Clear:
            // A bin: lid, handle and body with slots.
            p.drawLine(At(q, 0.16, 0.24), At(q, 0.84, 0.24));
            p.drawLine(At(q, 0.40, 0.12), At(q, 0.60, 0.12));
            Polygon(p, q, {{0.24, 0.30}, {0.76, 0.30}, {0.70, 0.90}, {0.30, 0.90}}, c);
            break;
        case Glyph::Search:
            p.drawEllipse(QRectF(At(q, 0.12, 0.12), At(q, 0.64, 0.64)));
            p.setPen(Stroke(c, w * 1.4));
            // The ring's centre is 0.38 and its outer edge, stroke included, crosses the diagonal
            // at about 0.61, so a handle starting at 0.60 joins it without entering the lens.
            p.drawLine(At(q, 0.60, 0.60), At(q, 0.88, 0.88));
            break;
        case Glyph::Spinner: {
            const QPointF centre = q.center();
            for (int i = 0; i < 8; ++i) {
                // y grows downward, so the dots go clockwise from three o'clock: i = 2 is at the
                // bottom.
                const qreal a = i * M_PI / 4;
                QColor dot = c;
                // Opacity rises from 0.25 at the first dot to 1.0 at the last, with i = 3 at about
                // 0.57. It replaces any alpha that c had.
                dot.setAlphaF(0.25 + 0.75 * i / 7.0);
                p.setPen(Qt::NoPen);
                p.setBrush(dot);
                p.drawEllipse(centre + QPointF(std::cos(a), std::sin(a)) * s * 0.36, s * 0.09,
                              s * 0.09);
            }
            break;
        }
        case Glyph::Check:
            p.drawLine(At(q, 0.18, 0.52), At(q, 0.42, 0.76));
            p.drawLine(At(q, 0.42, 0.76), At(q, 0.84, 0.26));
            break;
        case Glyph::Dot:
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawEllipse(q.center(), s * 0.4, s * 0.4);
            break;
        case Glyph::Film:
            p.drawRect(QRectF(At(q, 0.10, 0.20), At(q, 0.90, 0.80)));
            // Each x is the centre of a pair of holes 0.08 wide, one at the top and one at the
            // bottom: 0.22 covers 0.18 to 0.26.
            for (qreal x : {0.22, 0.42, 0.62, 0.80}) {
                p.fillRect(QRectF(At(q, x - 0.04, 0.26), At(q, x + 0.04, 0.32)), c);
                p.fillRect(QRectF(At(q, x - 0.04, 0.68), At(q, x + 0.04, 0.74)), c);
            }
            break;
    }
    p.restore();
}

}  // namespace skinart
