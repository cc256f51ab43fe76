// zavo-library [--png FILE]: the library panel on its own, in a window that prints every
// message the panel sends its main window (UM_PLAY with the title and address). With --png
// it renders offscreen once the catalogue is in, writes FILE and exits. ZAVO_SETTINGS names
// the service (the demo service writes one).
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CDlgFilmList.h"
#include "CImgTreeCtrl.h"
#include "CWndSearchBox.h"
#include "FilmTreeMirror.h"
#include "MainWindowMessages.h"
#include "ProgramEnvironment.h"
#include "Window.h"

namespace {

// The panel's main window here: prints what it is told.
class LibraryHost : public zavo::Window {
public:
    LibraryHost() : Window(nullptr, Kind::TopLevel, 0) {
        using zavo::LParam;
        using zavo::WParam;
        On(UM_PLAY, [](WParam w, LParam kind) {
            if (kind == kPlayKindChannel) {
                const auto* c = zavo::PointerFrom<ChannelItem>(w);
                std::printf("UM_PLAY channel \"%s\" %s\n", GbkText(c->title).toUtf8().constData(),
                            c->url);
            } else {
                const auto* v = zavo::PointerFrom<PlayItem>(w);
                std::printf("UM_PLAY video \"%s\" %s\n", GbkText(v->title).toUtf8().constData(),
                            v->url);
            }
            std::fflush(stdout);
        });
        for (auto [message, name] : {std::pair{UM_PLAYER_KEYS, "UM_PLAYER_KEYS"},
                                     {UM_SHOW_INFO_PAGE, "UM_SHOW_INFO_PAGE"},
                                     {UM_SWITCH_END_PANEL, "UM_SWITCH_END_PANEL"},
                                     {UM_USAGE_EVENT, "UM_USAGE_EVENT"},
                                     {zavo::WM_COMMAND, "WM_COMMAND"}}) {
            On(message, [name = name](WParam w, LParam l) {
                std::printf("%s %lu %ld\n", name, static_cast<unsigned long>(w),
                            static_cast<long>(l));
                std::fflush(stdout);
            });
        }
        SetBackgroundColor(QColor(25, 25, 25));
    }
};

}  // namespace

int main(int argc, char** argv) {
    const char* png = nullptr;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--png") == 0)
            png = argv[++i];
    zavo::PrepareProgramEnvironment();
    if (png && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    LibraryHost host;
    host.MoveWindow(100, 100, 300, 640);
    auto* panel = new CDlgFilmList(&host);
    panel->MoveWindow(0, 0, 300, 640);
    host.show();
    if (!png)
        return app.exec();

    // The catalogue's first passes and the search hint, for at most ten seconds.
    QElapsedTimer waited;
    waited.start();
    auto ready = [&] {
        return waited.elapsed() > 2 * CWndSearchBox::kHintMs && panel->Loader().Idle() &&
               !panel->LiveTree()->Rows().Children(kTreeNone).empty();
    };
    while (!ready() && waited.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    QApplication::processEvents();
    const QImage shot = host.grab().toImage();
    if (shot.isNull() || !shot.save(QString::fromLocal8Bit(png), "PNG")) {
        std::fprintf(stderr, "zavo-library: cannot write %s\n", png);
        return 1;
    }
    return 0;
}
