// The drawing kit of our skin generator: the theme's colours and the glyphs, plates and
// labels every skin image is made of. Everything is vector drawing, so the 2x artwork is
// the same picture drawn at twice the scale.
#pragma once

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QString>

namespace skinart {

// One dark theme with the orange accent.
inline const QColor kAccent(255, 144, 0);
inline const QColor kAccentDeep(214, 104, 0);
inline const QColor kInk(180, 180, 182);     // glyphs at rest
inline const QColor kInkDim(110, 110, 114);  // glyphs of options not chosen
inline const QColor kInkBright(240, 240, 240);
inline const QColor kPanel(25, 25, 25);
inline const QColor kPanelLight(44, 44, 46);
inline const QColor kPanelDark(14, 12, 13);
inline const QColor kEdge(64, 64, 68);

enum class Glyph {
    Play,
    Pause,
    Stop,
    Next,
    Back15,
    Forward15,
    Volume,
    Mute,
    Settings,
    FullScreen,
    Mini,
    Normal,
    Close,
    Minimise,
    Maximise,
    PinOn,
    PinOff,
    BothPanels,
    ArrowLeft,
    ArrowRight,
    ArrowUp,
    ArrowDown,
    Plus,
    Minus,
    Restore,
    Search,
    OrderSequence,
    OrderLoop,
    OrderSingle,
    Folder,
    Clear,
    DropDown,
    Spinner,
    Replay,
    Check,
    Dot,
    Film,
};

// Draws the glyph centred in `box` with `color` (line widths scale with the box).
void DrawGlyph(QPainter& p, Glyph glyph, const QRectF& box, const QColor& color);

// A rounded plate: the button body of the theme.
void Plate(QPainter& p, const QRectF& box, const QColor& top, const QColor& bottom, qreal radius,
           const QColor& edge = QColor());
// Text in our artwork face (Noto Sans CJK SC) at a pixel size.
void Label(QPainter& p, const QRectF& box, const QString& text, qreal pixelSize,
           const QColor& color, int flags = Qt::AlignCenter, bool bold = false);
// Vertical gradient fill.
void Gradient(QPainter& p, const QRectF& box, const QColor& top, const QColor& bottom);

}  // namespace skinart
