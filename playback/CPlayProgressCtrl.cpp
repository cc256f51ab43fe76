#include "CPlayProgressCtrl.h"

#include <QPainter>

#include "Painting.h"
#include "PlayCtrlMessages.h"
#include "ProgramEnvironment.h"
#include "SkinImage.h"

namespace zavo {
namespace {

const QColor kBackground(14, 12, 13);

}  // namespace

CPlayProgressCtrl::CPlayProgressCtrl(QWidget* parent) : Window(parent, Kind::Child) {
    LoadSkinImage(SkinFile(QStringLiteral("skin/进度条-总长.png")), track_);
    LoadSkinImage(SkinFile(QStringLiteral("skin/进度条-加载完.png")), buffered_);
    LoadSkinImage(SkinFile(QStringLiteral("skin/进度条-播放完.png")), played_);
    LoadSkinImage(SkinFile(QStringLiteral("skin/进度球.png")), knob_);
    SetBackgroundColor(kBackground);

    On(WM_LBUTTONDOWN, [this] {
        SetCapture();
        model_.Press();
    });
    On(WM_MOUSEMOVE, [this](WParam, LParam l) {
        if (!tracking_) {
            TrackMouse();
            tracking_ = true;
        }
        if (model_.Move(XFromLParam(l)))
            Invalidate();
    });
    On(WM_LBUTTONUP, [this](WParam, LParam l) {
        ReleaseCapture();
        const auto change = model_.Release(XFromLParam(l));
        if (!change)
            return;
        Invalidate();
        PlayerValueChange record = *change;
        SendToParent(UM_PLAYCTRL_VALUE_CHANGE, PointerWParam(&record), 0);
    });
    On(WM_MOUSELEAVE, [this] {
        tracking_ = false;
        model_.Leave();
    });
}

void CPlayProgressCtrl::Resize(int drawingLength, int range) {
    model_.Resize(drawingLength, range);
    Invalidate();
}

void CPlayProgressCtrl::SetPositions(int buffered, int played) {
    if (model_.SetPositions(buffered, played))
        Invalidate();
}

void CPlayProgressCtrl::SetActive(bool active) {
    if (model_.Active() == active)
        return;
    model_.SetActive(active);
    Invalidate();
}

int CPlayProgressCtrl::KnobTop() const {
    return (height() - LogicalSize(knob_).height()) / 2;
}

void CPlayProgressCtrl::OnPaint(QPainter& p, const QRegion&) {
    const int length = model_.DrawingLength();
    const int top = (height() - LogicalSize(track_).height()) / 2;
    const int trackHeight = LogicalSize(track_).height();
    if (!track_.isNull())
        DrawImageStretched(p, QRect(0, top, length, trackHeight), track_);
    if (model_.Active()) {
        if (!buffered_.isNull() && model_.BufferedPixels() > 0)
            DrawImageStretched(p, QRect(0, top, model_.BufferedPixels(), trackHeight), buffered_);
        if (!played_.isNull() && model_.PlayedPixels() > 0)
            DrawImageStretched(p, QRect(0, top, model_.PlayedPixels(), trackHeight), played_);
        if (!knob_.isNull())
            DrawImage(p, QPoint(model_.Played(), KnobTop()), knob_);
    } else if (!knob_.isNull()) {
        DrawImage(p, QPoint(0, KnobTop()), knob_);
    }
}

}  // namespace zavo
