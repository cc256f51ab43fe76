#include "CVolumeProg.h"

#include <QPainter>

#include "Painting.h"
#include "ProgramEnvironment.h"
#include "SkinImage.h"

namespace zavo {
namespace {

const QColor kTrack(60, 58, 59);
const QColor kFilled(0, 150, 230);
constexpr int kTrackWidth = 4;

}  // namespace

CVolumeProg::CVolumeProg(QWidget* parent) : Window(parent, Kind::Child) {
    LoadSkinImage(SkinFile(QStringLiteral("skin/进度球.png")), knob_);
    resize(kVolumeBarWidth, kVolumeBarHeight);
    On(WM_LBUTTONDOWN, [this](WParam, LParam l) {
        SetCapture();
        model_.PointAt(YFromLParam(l));
        MoveTo(model_.Position(), true);
    });
    On(WM_MOUSEMOVE, [this](WParam w, LParam l) {
        if (!HasCapture() || (w & MK_LBUTTON) == 0)
            return;
        model_.PointAt(YFromLParam(l));
        MoveTo(model_.Position(), true);
    });
    On(WM_LBUTTONUP, [this] { ReleaseCapture(); });
}

void CVolumeProg::MoveTo(int position, bool byViewer) {
    model_.SetPosition(position);
    Invalidate();
    if (changed_)
        changed_(byViewer);
}

void CVolumeProg::OnPaint(QPainter& p, const QRegion&) {
    const int half = (kVolumeBarHeight - kVolumeSteps) / 2;
    const int x = (width() - kTrackWidth) / 2;
    p.fillRect(QRect(x, half, kTrackWidth, kVolumeSteps), kTrack);
    const int knobY = kVolumeBarHeight - half - model_.Position();
    p.fillRect(QRect(x, knobY, kTrackWidth, kVolumeBarHeight - half - knobY), kFilled);
    if (!knob_.isNull()) {
        const QSize size = LogicalSize(knob_);
        DrawImage(p, QPoint((width() - size.width()) / 2, knobY - size.height() / 2), knob_);
    }
}

}  // namespace zavo
