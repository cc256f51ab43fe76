// Loading skin images: PNG (and the other formats Qt decodes) into 32-bit images with
// premultiplied alpha, picking the 2x artwork on HiDPI screens.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

namespace zavo {

// Decodes the file into `image` as ARGB32 premultiplied; returns 0, or -1 when the file
// cannot be decoded (then `image` is empty). Whatever `image` held before is released.
// When the screen's device pixel ratio is above 1 and "name@2x.png" exists beside
// "name.png", that one is loaded with device pixel ratio 2: its logical size is the same,
// so layouts never change. UI thread (or any thread before windows exist).
int LoadSkinImage(const QString& path, QImage& image);

// The size an image covers on screen (its pixel size divided by its device pixel ratio).
// Use this, not image.size(), for layout and for the slice arithmetic of skinned controls.
QSize LogicalSize(const QImage& image);
// A rectangle in logical units of `image` turned into its pixel rectangle.
QRect PixelRect(const QImage& image, const QRect& logical);

// The device pixel ratio LoadSkinImage chooses artwork for (the largest of the screens).
qreal SkinPixelRatio();
// Tests and the gallery force a ratio (0 restores the screens' own).
void SetSkinPixelRatioForTesting(qreal ratio);

}  // namespace zavo
