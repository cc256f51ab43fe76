// zavo-skin-gen OUTPUT_FOLDER: draws every skin image of the programs, at 1x as "name.png"
// and at 2x as "name@2x.png", into OUTPUT_FOLDER (and its "update" folder).
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>

#include "SkinCatalog.h"

namespace {

bool Render(const SkinArtwork& art, const QString& folder, int scale) {
    QImage image(art.width * scale, art.height * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.scale(scale, scale);
        art.draw(p, QRectF(0, 0, art.width, art.height));
    }
    QString path = folder + '/' + art.name;
    if (scale != 1) {
        path.insert(path.lastIndexOf('.'), QStringLiteral("@%1x").arg(scale));
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    return image.save(path, "PNG");
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: zavo-skin-gen OUTPUT_FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    int failures = 0;
    for (const SkinArtwork& art : SkinCatalog()) {
        for (int scale : {1, 2}) {
            if (!Render(art, folder, scale)) {
                std::fprintf(stderr, "zavo-skin-gen: cannot write %s\n", qPrintable(art.name));
                ++failures;
            }
        }
    }
    return failures == 0 ? 0 : 1;
}
