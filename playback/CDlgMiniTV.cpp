#include "CDlgMiniTV.h"

#include <QPainter>

#include "CPictureButton.h"
#include "Painting.h"
#include "ProgramEnvironment.h"
#include "ServiceSettings.h"
#include "SkinImage.h"
#include "WorkArea.h"

namespace zavo {
namespace {

constexpr unsigned kHideTimer = 1;
constexpr int kCloseWidth = 24;
constexpr int kCloseHeight = 19;
constexpr int kCloseTop = 3;

}  // namespace

QString MiniTvPageUrl() {
    return QString::fromStdString("http://" + Settings().portalHost + "/client/small");
}

CDlgMiniTV::CDlgMiniTV(QWidget* parent, PageFactory makePage)
    : Window(parent, Kind::Tool, kMiniTvId) {
    resize(kMiniTvWidth, kMiniTvHeight);
    SetBackgroundColor(Qt::black);
    LoadSkinImage(SkinFile(QStringLiteral("skin/迷你TV标题栏.png")), strip_);

    auto* close = new CPictureButton(this, kIdMiniTvClose);
    QImage image;
    if (LoadSkinImage(SkinFile(QStringLiteral("skin/关闭.png")), image) == 0)
        close->SetAllStateImages(image);
    close->LoadHoverImage(false, SkinFile(QStringLiteral("skin/关闭-选中.png")));
    close->LoadHoverImage(true, SkinFile(QStringLiteral("skin/关闭-选中.png")));
    close->SetStretch(true);
    close->MoveWindow(kMiniTvWidth - kCloseWidth, kCloseTop, kCloseWidth, kCloseHeight);
    OnCommand(kIdMiniTvClose, [this] {
        KillTimer(kHideTimer);
        ShowWindow(false);
    });

    if (makePage)
        page_ = makePage(this, MiniTvPageUrl());
    if (page_ != nullptr) {
        page_->setGeometry(0, kMiniTvStripHeight, kMiniTvWidth, kMiniTvHeight - kMiniTvStripHeight);
        page_->installEventFilter(this);
        for (QWidget* w : page_->findChildren<QWidget*>()) w->installEventFilter(this);
    }

    On(WM_LBUTTONDOWN, [this](WParam, LParam l) {
        if (YFromLParam(l) < kMiniTvStripHeight)
            BeginCaptionDrag();
    });
    On(WM_MOUSEMOVE, [this] { CancelHiding(); });
    // A pointer over the page (whose moves the page keeps) keeps the window too.
    OnTimer(kHideTimer, [this] {
        KillTimer(kHideTimer);
        if (!IsPointerOver())
            ShowWindow(false);
    });
}

void CDlgMiniTV::Appear() {
    const QRect area = WorkArea(this);
    const int left = area.x() + area.width() - kMiniTvWidth;
    const int below = area.y() + area.height();
    KillTimer(kHideTimer);
    MoveWindow(left, below, kMiniTvWidth, kMiniTvHeight);
    SetTopMost(true);
    ShowWindow(true);
    SlideWindow(this, QPoint(left, below - kMiniTvHeight), kMiniTvSlideStep, kMiniTvSlidePeriodMs,
                [this] { SetTimer(kHideTimer, kMiniTvHideMs); });
}

bool CDlgMiniTV::HidingPending() const {
    return HasTimer(kHideTimer);
}

void CDlgMiniTV::CancelHiding() {
    KillTimer(kHideTimer);
}

void CDlgMiniTV::OnPaint(QPainter& p, const QRegion&) {
    if (!strip_.isNull())
        DrawImageStretched(p, QRect(0, 0, kMiniTvWidth, kMiniTvStripHeight), strip_);
}

}  // namespace zavo
