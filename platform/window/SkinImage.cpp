/*
 * Loads skin artwork and converts between its pixels and logical units. LoadSkinImage asks
 * SkinPixelRatio which artwork to try and stores the ratio in the image; LogicalSize and PixelRect
 * read it back from there, so callers need not know which file was used.
 */
#include "SkinImage.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace zavo {

namespace {

qreal g_forcedRatio = 0;  // UI thread only

QString TwoXName(const QString& path) {
    const int dot = path.lastIndexOf('.');
    const int slash = path.lastIndexOf('/');
    if (dot <= slash + 1) {
        return path + QStringLiteral("@2x");
    }
    return path.left(dot) + QStringLiteral("@2x") + path.mid(dot);
}

bool Decode(const QString& path, QImage& image) {
    QImageReader reader(path);
    reader.setAutoTransform(false);
    QImage decoded;
    if (!reader.read(&decoded) || decoded.isNull()) {
        return false;
    }
    image = decoded.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return !image.isNull();
}

}  // namespace

qreal SkinPixelRatio() {
    if (g_forcedRatio > 0) {
        return g_forcedRatio;
    }
    // Starting at 1 keeps the result from falling below 1, also when there is no GUI application
    // to ask for screens.
    qreal ratio = 1;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        for (QScreen* screen : QGuiApplication::screens()) {
            ratio = std::max(ratio, screen->devicePixelRatio());
        }
    }
    return ratio;
}

void SetSkinPixelRatioForTesting(qreal ratio) {
    g_forcedRatio = ratio;
}

int LoadSkinImage(const QString& path, QImage& image) {
    image = QImage();
    if (path.isEmpty()) {
        return -1;
    }
    // Any ratio above 1, such as 1.25, selects the 2x file. If that is absent or does not decode,
    // the plain one is loaded.
    if (SkinPixelRatio() > 1.0) {
        const QString twoX = TwoXName(path);
        if (QFileInfo::exists(twoX) && Decode(twoX, image)) {
            image.setDevicePixelRatio(2.0);
            return 0;
        }
    }
    if (!Decode(path, image)) {
        image = QImage();
        return -1;
    }
    image.setDevicePixelRatio(1.0);
    return 0;
}

QSize LogicalSize(const QImage& image) {
    if (image.isNull()) {
        return QSize();
    }
    const qreal r = image.devicePixelRatio();
    // Halves round away from zero: 49 pixels at ratio 2 give 25 units.
    return QSize(static_cast<int>(std::lround(image.width() / r)),
                 static_cast<int>(std::lround(image.height() / r)));
}

QRect PixelRect(const QImage& image, const QRect& logical) {
    const qreal r = image.devicePixelRatio();
    return QRect(static_cast<int>(std::lround(logical.x() * r)),
                 static_cast<int>(std::lround(logical.y() * r)),
                 static_cast<int>(std::lround(logical.width() * r)),
                 static_cast<int>(std::lround(logical.height() * r)));
}

}  // namespace zavo
