#include "CDlgBuffering.h"

#include <QPainter>

#include "Messages.h"
#include "MovieHost.h"
#include "Painting.h"
#include "PlayerMessages.h"

namespace zavo {

namespace {

// While shown the overlay repaints every 500 ms.
constexpr unsigned kTimerRepaint = 1;
constexpr int kRepaintMs = 500;

}  // namespace

CDlgBuffering::CDlgBuffering(QWidget* parent, bool film)
    : Window(parent, Kind::Child, kIdPlayerBuffering) {
    SetBackgroundColor(QColor(0, 0, 0));
    if (film) {
        // The film's page loads when buffering first shows the overlay.
        movie_ = new MovieHost(this);
        movie_->SetLoadWhenShown(true);
        movie_->LoadMovie(0, QStringLiteral("skin/loading3.swf"));
        movie_->Play();
    }
    On(WM_SIZE, [this] {
        if (movie_)
            movie_->setGeometry(rect());
    });
    On(WM_SHOWWINDOW, [this](WParam shown, LParam) {
        if (shown)
            SetTimer(kTimerRepaint, kRepaintMs);
        else
            KillTimer(kTimerRepaint);
    });
    OnTimer(kTimerRepaint, [this] { Invalidate(); });
}

void CDlgBuffering::OnPaint(QPainter& painter, const QRegion&) {
    if (movie_)
        return;
    DrawTextIn(painter, rect(), QStringLiteral("正在缓冲……"),
               SkinFont(QStringLiteral("新宋体"), 14), QColor(255, 255, 255), Qt::AlignCenter);
}

}  // namespace zavo
