// zavo-gallery [--png FILE] [--scale 2]: shows every skinned control in each of its states
// over the dark skin background; with --png it renders itself offscreen into FILE and exits.
#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "GalleryWindow.h"
#include "ProgramEnvironment.h"
#include "SkinImage.h"

int main(int argc, char** argv) {
    const char* png = nullptr;
    double scale = 1;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--png") == 0) {
            png = argv[++i];
        } else if (std::strcmp(argv[i], "--scale") == 0) {
            scale = std::atof(argv[++i]);
        }
    }
    zavo::PrepareProgramEnvironment();
    if (png && !std::getenv("QT_QPA_PLATFORM")) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    if (scale > 1) {
        setenv("QT_SCALE_FACTOR", std::to_string(scale).c_str(), 1);
    }
    QApplication app(argc, argv);
    GalleryWindow gallery;
    gallery.show();
    if (!png) {
        return app.exec();
    }
    QApplication::processEvents();
    const QImage shot = gallery.grab().toImage();
    if (shot.isNull() || !shot.save(QString::fromLocal8Bit(png), "PNG")) {
        std::fprintf(stderr, "zavo-gallery: cannot write %s\n", png);
        return 1;
    }
    return 0;
}
