#include "COwnSlider.h"

#include <QPainter>

#include "Painting.h"
#include "PlayCtrlMessages.h"
#include "ProgramEnvironment.h"
#include "SkinImage.h"

namespace zavo {

COwnSlider::COwnSlider(QWidget* parent, int kind) : Window(parent, Kind::Child) {
    LoadSkinImage(SkinFile(QStringLiteral("skin/进度条-总长.png")), track_);
    LoadSkinImage(SkinFile(QStringLiteral("skin/进度条-播放完.png")), played_);
    LoadSkinImage(SkinFile(QStringLiteral("skin/进度球.png")), knob_);
    model_ = std::make_unique<SliderModel>(kind, LogicalSize(knob_).width());
    resize(kSliderTrack, kSliderHeight);
    On(WM_LBUTTONDOWN, [this](WParam, LParam l) {
        SetCapture();
        model_->DragTo(XFromLParam(l));
        Invalidate();
        Report();
    });
    On(WM_MOUSEMOVE, [this](WParam w, LParam l) {
        if (!HasCapture() || (w & MK_LBUTTON) == 0)
            return;
        model_->DragTo(XFromLParam(l));
        Invalidate();
        Report();
    });
    On(WM_LBUTTONUP, [this] { ReleaseCapture(); });
}

void COwnSlider::SetValue(int value, bool report) {
    model_->SetValue(value);
    Invalidate();
    if (report)
        Report();
}

void COwnSlider::Report() {
    PlayerValueChange record = model_->Report();
    SendToParent(UM_PLAYCTRL_VALUE_CHANGE, PointerWParam(&record), 0);
}

void COwnSlider::OnPaint(QPainter& p, const QRegion&) {
    const int trackHeight = LogicalSize(track_).height();
    const int top = (height() - trackHeight) / 2;
    if (!track_.isNull())
        DrawImageStretched(p, QRect(0, top, kSliderTrack, trackHeight), track_);
    if (!played_.isNull() && model_->Position() > 0)
        DrawImageStretched(p, QRect(0, top, model_->Position(), trackHeight), played_);
    if (!knob_.isNull())
        DrawImage(p, QPoint(model_->Position(), (height() - LogicalSize(knob_).height()) / 2),
                  knob_);
}

}  // namespace zavo
