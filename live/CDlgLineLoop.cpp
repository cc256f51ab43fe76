/*
 * Runs a CarouselLoader in the background, takes its results over on the window's thread and lays
 * them out on a fixed set of tiles. StartLoader begins a run, the loader's posted message leads to
 * OnLoaded, and OnLoaded copies the entries and calls Layout, which a resize calls too. The tiles
 * keep pointers into slots_, which is why the entries are copied out of a loader that may be
 * replaced.
 */
#include "CDlgLineLoop.h"

#include <unistd.h>

#include <QPainter>
#include <cstring>

#include "CLiveItemShow.h"
#include "Folders.h"
#include "LiveLayout.h"
#include "MessageRouter.h"
#include "ResponseCache.h"
#include "ServiceSettings.h"

CDlgLineLoop::CDlgLineLoop(QWidget* parent, zavo::WindowHandle player, std::string apiHost)
    : Window(parent, Kind::Child, kDialogId),
      player_(player),
      apiHost_(apiHost.empty() ? zavo::Settings().clientApiHost : std::move(apiHost)) {
    SetBackgroundColor(QColor(0, 0, 0));
    MakeStamp(zavo::StampPrecision::Hour, stamp_);
    for (auto& tile : tiles_) {
        tile = new CLiveItemShow(this, player_);
        tile->ShowWindow(false);
    }
    On(kLoadedMessage, [this] { OnLoaded(); });
    On(zavo::WM_SIZE, [this] { Layout(); });
    On(zavo::WM_SHOWWINDOW, [this](zavo::WParam shown, zavo::LParam) {
        if (shown && loaded_ && shownTiles_ == 0 && clock_() - startedAt_ >= kReloadSpacing) {
            // The hour's document gave no channel (an error page parses too): ask anew.
            ::unlink(zavo::CachePath(stamp_, "LineLoop.xml").c_str());
            // stamp_ may change only now: the unlink above needed the old hour's name.
            MakeStamp(zavo::StampPrecision::Hour, stamp_);
            StartLoader();
        }
    });
    StartLoader();
}

CDlgLineLoop::~CDlgLineLoop() {
    // The loader's notice may be on its way: it finds no window.
    ReleaseHandle();
    loader_.reset();
}

void CDlgLineLoop::StartLoader() {
    zavo::CarouselLoaderOptions options;
    options.apiHost = apiHost_;
    options.cacheFolder = GetCacheFolder();
    options.stamp = stamp_;
    zavo::WindowHandle self = Handle();
    loaded_ = false;
    // The reset joins the old thread before a new one starts. A notice the old loader has already
    // posted then meets the new loader, and OnLoaded ignores it until that one has finished.
    loader_.reset();
    loader_ = std::make_unique<zavo::CarouselLoader>(
        options, [self] { zavo::PostMessage(self, kLoadedMessage, 0, 0); });
    startedAt_ = clock_();
    loader_->Start();
}

void CDlgLineLoop::OnLoaded() {
    if (!loader_ || !loader_->Finished())
        return;
    for (int i = 0; i < zavo::kCarouselSlots; ++i) slots_[i] = loader_->Entries()[i];
    count_ = loader_->Count();
    loaded_ = true;
    shownTiles_ = 0;
    Layout();
}

void CDlgLineLoop::Layout() {
    // Without a usable first entry shownTiles_ stays 0, which lets a later show start a reload.
    if (!loaded_ || count_ == 0 || slots_[0].id[0] == '\0' || slots_[0].title[0] == '\0')
        return;
    shownTiles_ = 0;
    QRect client = GetClientRect();
    auto rects = zavo::CarouselTileRects(count_, client.width(), client.height());
    for (int i = 0; i < zavo::kCarouselSlots; ++i) {
        CLiveItemShow* tile = tiles_[i];
        if (i >= count_) {
            tile->ShowWindow(false);
            continue;
        }
        tile->SetEntry(&slots_[i]);
        // The file is decoded again at each layout. A tile without a picture leaves a gap, since
        // the rectangles were computed for count_ tiles.
        bool shown = slots_[i].pic[0] != '\0' &&
                     tile->SetPicture(QString::fromStdString(loader_->PicturePath(slots_[i].pic)));
        if (shown) {
            tile->MoveWindow(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
            ++shownTiles_;
        }
        tile->ShowWindow(shown);
    }
}

void CDlgLineLoop::OnPaint(QPainter& p, const QRegion&) {
    p.fillRect(rect(), Qt::black);
}
