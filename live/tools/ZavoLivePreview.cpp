// zavo-live-preview [--png FILE]: the live tab and the player's channel carousel on their
// own, each in a stand-in for the window that hosts it (the main window, the player). The
// stand-ins print every message the two send them. With --png it renders offscreen once the
// guide's first category and the carousel's tiles are in, writes FILE (the main window's
// stand-in above the player's) and exits. ZAVO_SETTINGS names the service (the demo service
// writes one).
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "CDlgLineLoop.h"
#include "CDlgLiveTelecase.h"
#include "CLiveItemShow.h"
#include "LayerWindowNotifier.h"
#include "MainWindowMessages.h"
#include "PlayerMessages.h"
#include "ProgramEnvironment.h"
#include "RequestQueue.h"
#include "StrCoding.h"
#include "Window.h"

namespace {

constexpr int kMainWidth = 898, kMainHeight = 535;  // the guide's page of the main window
constexpr int kPlayerWidth = 640, kPlayerHeight = 480;

std::string Utf8(const char* gbk) {
    std::string utf8;
    StrCoding().GbkToUtf8(gbk, static_cast<int>(std::strlen(gbk)), utf8);
    return utf8;
}

void PrintPair(const char* name, zavo::WParam w, zavo::LParam l) {
    std::printf("%s %lu %ld\n", name, static_cast<unsigned long>(w), static_cast<long>(l));
    std::fflush(stdout);
}

// The main window here: hosts the guide on its page, makes the layout pass that re-reads
// category 1, and prints what it is told.
class MainStandIn : public zavo::Window {
public:
    MainStandIn() : Window(nullptr, Kind::TopLevel, 0) {
        using zavo::LParam;
        using zavo::WParam;
        setWindowTitle(QStringLiteral("ZavoTV live tab"));
        On(UM_PLAY, [](WParam w, LParam kind) {
            if (kind == kPlayKindChannel) {
                const auto* c = zavo::PointerFrom<ChannelItem>(w);
                std::printf("UM_PLAY channel id %s \"%s\" switch %d url %s p2p %s\n", c->id,
                            Utf8(c->title).c_str(), c->switchMode, c->url, c->p2p);
            } else {
                PrintPair("UM_PLAY", w, kind);
            }
            std::fflush(stdout);
        });
        for (auto [message, name] : {std::pair{UM_PLAYER_KEYS, "UM_PLAYER_KEYS"},
                                     {UM_USAGE_EVENT, "UM_USAGE_EVENT"},
                                     {UM_SHOW_INFO_PAGE, "UM_SHOW_INFO_PAGE"},
                                     {UM_SWITCH_END_PANEL, "UM_SWITCH_END_PANEL"}})
            On(message, [name = name](WParam w, LParam l) { PrintPair(name, w, l); });
        On(zavo::WM_SIZE, [this] { LayoutPass(); });
        SetBackgroundColor(QColor(0x13, 0x13, 0x13));
        guide_ = new CDlgLiveTelecase(this, Handle());
    }

    CDlgLiveTelecase* Guide() const { return guide_; }

    // What the main window does at each of its layout passes.
    void LayoutPass() {
        QRect r = GetClientRect();
        guide_->MoveWindow(0, 0, r.width(), r.height());
        guide_->ReadCategory(1);
    }

private:
    CDlgLiveTelecase* guide_ = nullptr;
};

// The player here: a black video area holding the carousel where the player places it, and
// (once it exists) the end-of-play panel. Prints the carousel's play requests.
class PlayerStandIn : public zavo::Window {
public:
    PlayerStandIn() : Window(nullptr, Kind::TopLevel, 0) {
        setWindowTitle(QStringLiteral("ZavoTV player"));
        SetBackgroundColor(QColor(0, 0, 0));
        On(UM_PLAYER_PLAY_CAROUSEL, [](zavo::WParam w, zavo::LParam l) {
            const auto* e = zavo::PointerFrom<CarouselEntry>(w);
            std::printf("UM_PLAYER_PLAY_CAROUSEL %ld id %s \"%s\" source %d url %s p2p %s\n",
                        static_cast<long>(l), e->id, Utf8(e->title).c_str(), e->source, e->url,
                        e->p2p);
            std::fflush(stdout);
        });
        On(zavo::WM_SIZE, [this] { Place(); });
        carousel_ = new CDlgLineLoop(this, Handle());
        carousel_->ShowWindow(true);
        // The end-of-play panel (dialog 167) joins here, placed beside the carousel as the
        // player places it; the player shows one of the two by the item that ended.
    }

    CDlgLineLoop* Carousel() const { return carousel_; }

private:
    // The carousel's place in the player's video area.
    void Place() {
        QRect r = GetClientRect();
        int w = r.width(), h = r.height();
        int left = w < 480 ? (w - 360) / 2 : w / 8;
        int width = w < 480 ? 360 : w * 3 / 4;
        int height = h < 436 ? 230 : h * 280 / 530;
        int top = (h - height) / 2;
        carousel_->MoveWindow(left, top, width, height);
    }

    CDlgLineLoop* carousel_ = nullptr;
};

// The guide's first category with every picture shown, and the carousel loaded.
bool Ready(const MainStandIn& main, const PlayerStandIn& player) {
    const zavo::LiveGuideModel& m = main.Guide()->Model();
    const auto* channels = m.CurrentChannels();
    if (channels == nullptr || channels->empty() || !player.Carousel()->Loaded())
        return false;
    for (const zavo::GuideChannel& c : *channels)
        if (c.pic[0] != '\0' && !main.Guide()->HasPicture(m.PicturePath(c.pic)))
            return false;
    return true;
}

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
    zavo::RequestQueue* queue = GetRequestQueue();
    queue->SetNotifier(&zavo::DefaultWindowNotifier());
    StartRequestWorkers(queue);

    int status = 0;
    {
        MainStandIn main;
        main.MoveWindow(40, 40, kMainWidth, kMainHeight);
        main.show();
        main.Guide()->ShowWindow(true);
        PlayerStandIn player;
        player.MoveWindow(60, 60 + kMainHeight, kPlayerWidth, kPlayerHeight);
        player.show();
        if (!png) {
            status = app.exec();
        } else {
            QElapsedTimer waited;
            waited.start();
            while (!Ready(main, player) && waited.elapsed() < 15000) {
                QApplication::processEvents(QEventLoop::AllEvents, 50);
                main.LayoutPass();
            }
            QApplication::processEvents();
            const QImage top = main.grab().toImage();
            const QImage bottom = player.grab().toImage();
            QImage shot(std::max(top.width(), bottom.width()), top.height() + bottom.height(),
                        QImage::Format_RGB32);
            shot.fill(Qt::black);
            {
                QPainter p(&shot);
                p.drawImage(0, 0, top);
                p.drawImage(0, top.height(), bottom);
            }
            if (top.isNull() || bottom.isNull() || !shot.save(QString::fromLocal8Bit(png), "PNG")) {
                std::fprintf(stderr, "zavo-live-preview: cannot write %s\n", png);
                status = 1;
            } else if (!Ready(main, player)) {
                std::fprintf(stderr, "zavo-live-preview: the service gave no guide or carousel\n");
            }
        }
    }
    StopRequestWorkers(queue);
    return status;
}
