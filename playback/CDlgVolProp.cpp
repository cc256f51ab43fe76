/*
 * Shows the volume as text: SetPercent formats the number through VolumeLabelText, keeps the
 * result in text_ and as the window text, and invalidates so that OnPaint draws it centred.
 */
#include "CDlgVolProp.h"

#include <QPainter>

#include "Painting.h"
#include "PlayerMessages.h"
#include "VolumeModel.h"

namespace zavo {

CDlgVolProp::CDlgVolProp(QWidget* parent) : Window(parent, Kind::Child, kIdPlayerVolumeLabel) {
    SetBackgroundColor(QColor(14, 12, 13));
    SetLayeredAlpha(200);
    SetMouseTransparent(true);
}

void CDlgVolProp::SetPercent(int percent) {
    text_ = QString::fromStdString(VolumeLabelText(percent));
    SetWindowText(text_);
    Invalidate();
}

void CDlgVolProp::OnPaint(QPainter& p, const QRegion&) {
    DrawTextIn(p, rect(), text_, SkinFont(QStringLiteral("宋体"), 11), Qt::white, Qt::AlignCenter);
}

}  // namespace zavo
