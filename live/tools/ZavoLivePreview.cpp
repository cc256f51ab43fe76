// zavo-live-preview [--related ID] [--png FILE]: the live tab, the player's channel carousel
// and its end-of-play panel on their own, each in a stand-in for the window that hosts it:
// the main window, and the player twice (once after a live channel, showing the carousel,
// once after a video, showing the panel; with --related the panel asks for the videos
// related to video ID). The stand-ins print every message the three send them. With --png
// it renders offscreen once the guide's first category, the tiles and the panel's first
// page are in, writes FILE (the main window's stand-in above the two players') and exits.
// ZAVO_SETTINGS names the service (the demo service writes one).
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
#include "CDlgPlayEndRec.h"
#include "CLiveItemShow.h"
#include "LayerWindowNotifier.h"
#include "MainWindowMessages.h"
#include "PlayRecords.h"
#include "PlayerLayout.h"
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
                const auto* v = zavo::PointerFrom<PlayItem>(w);
                std::printf("UM_PLAY video id %s \"%s\" memorytime %d url %s\n", v->id,
                            Utf8(v->title).c_str(), v->memorytime, v->url);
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

// The player here: a black video area that holds the carousel and the end-of-play panel
// where the player places them and shows the one its ended item calls for. Prints what
// the carousel sends it; the panel talks to the main window.
class PlayerStandIn : public zavo::Window {
public:
    enum class Ended { LiveChannel, Video };

    PlayerStandIn(Ended ended, zavo::WindowHandle mainWindow) : Window(nullptr, Kind::TopLevel, 0) {
        setWindowTitle(ended == Ended::LiveChannel ? QStringLiteral("ZavoTV player: live ended")
                                                   : QStringLiteral("ZavoTV player: video ended"));
        SetBackgroundColor(QColor(0, 0, 0));
        On(UM_PLAYER_PLAY_CAROUSEL, [](zavo::WParam w, zavo::LParam l) {
            const auto* e = zavo::PointerFrom<CarouselEntry>(w);
            std::printf("UM_PLAYER_PLAY_CAROUSEL %ld id %s \"%s\" source %d url %s p2p %s\n",
                        static_cast<long>(l), e->id, Utf8(e->title).c_str(), e->source, e->url,
                        e->p2p);
            std::fflush(stdout);
        });
        On(zavo::WM_SIZE, [this] { Place(); });
        // Both are created hidden, in the player's order; the ended item picks one.
        carousel_ = new CDlgLineLoop(this, Handle());
        carousel_->ShowWindow(false);
        endPanel_ = new CDlgPlayEndRec(this, mainWindow);
        endPanel_->ShowWindow(false);
        (ended == Ended::LiveChannel ? static_cast<zavo::Window*>(carousel_) : endPanel_)
            ->ShowWindow(true);
    }

    CDlgLineLoop* Carousel() const { return carousel_; }
    CDlgPlayEndRec* EndPanel() const { return endPanel_; }

private:
    void Place() {
        QRect r = GetClientRect();
        const zavo::PlayerLayout l = zavo::LayoutPlayer(r.width(), r.height());
        carousel_->MoveWindow(l.carousel.left, l.carousel.top, l.carousel.width, l.carousel.height);
        endPanel_->MoveWindow(l.endPanel.left, l.endPanel.top, l.endPanel.width, l.endPanel.height);
    }

    CDlgLineLoop* carousel_ = nullptr;
    CDlgPlayEndRec* endPanel_ = nullptr;
};

// The guide's first category with every picture shown, and the carousel loaded.
// The panel's first page with its pictures (the related list when one was asked for).
bool Ready(const MainStandIn& main, const PlayerStandIn& live, const PlayerStandIn& video,
           bool related) {
    const zavo::LiveGuideModel& m = main.Guide()->Model();
    const auto* channels = m.CurrentChannels();
    if (channels == nullptr || channels->empty() || !live.Carousel()->Loaded())
        return false;
    for (const zavo::GuideChannel& c : *channels)
        if (c.pic[0] != '\0' && !main.Guide()->HasPicture(m.PicturePath(c.pic)))
            return false;
    const CDlgPlayEndRec* panel = video.EndPanel();
    const zavo::PlayEndRecModel& e = panel->Model();
    if (e.ItemCount() == 0 || (related && e.RelatedItems().empty()))
        return false;
    for (int row = 0; row < zavo::EndRecZones::kRowsPerPage; ++row) {
        const zavo::EndRecItem* item = e.RowItem(row);
        if (item != nullptr && !item->picturePath.empty() && !panel->HasPicture(item->picturePath))
            return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const char* png = nullptr;
    const char* related = nullptr;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--png") == 0)
            png = argv[++i];
        else if (std::strcmp(argv[i], "--related") == 0)
            related = argv[++i];
    }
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
        PlayerStandIn live(PlayerStandIn::Ended::LiveChannel, main.Handle());
        live.MoveWindow(60, 60 + kMainHeight, kPlayerWidth, kPlayerHeight);
        live.show();
        PlayerStandIn video(PlayerStandIn::Ended::Video, main.Handle());
        video.MoveWindow(80 + kPlayerWidth, 60 + kMainHeight, kPlayerWidth, kPlayerHeight);
        video.show();
        if (related != nullptr) {
            PlayItem played{};
            std::snprintf(played.id, sizeof played.id, "%s", related);
            video.EndPanel()->RequestRelated(played);
        }
        if (!png) {
            status = app.exec();
        } else {
            QElapsedTimer waited;
            waited.start();
            auto ready = [&] { return Ready(main, live, video, related != nullptr); };
            while (!ready() && waited.elapsed() < 15000) {
                QApplication::processEvents(QEventLoop::AllEvents, 50);
                main.LayoutPass();
            }
            QApplication::processEvents();
            const QImage top = main.grab().toImage();
            const QImage left = live.grab().toImage();
            const QImage right = video.grab().toImage();
            QImage shot(std::max(top.width(), left.width() + right.width()),
                        top.height() + std::max(left.height(), right.height()),
                        QImage::Format_RGB32);
            shot.fill(QColor(0x40, 0x40, 0x40));
            {
                QPainter p(&shot);
                p.drawImage(0, 0, top);
                p.drawImage(0, top.height(), left);
                p.drawImage(left.width(), top.height(), right);
            }
            if (top.isNull() || left.isNull() || right.isNull() ||
                !shot.save(QString::fromLocal8Bit(png), "PNG")) {
                std::fprintf(stderr, "zavo-live-preview: cannot write %s\n", png);
                status = 1;
            } else if (!ready()) {
                std::fprintf(stderr, "zavo-live-preview: the service did not give everything\n");
            }
        }
    }
    StopRequestWorkers(queue);
    return status;
}
