#include "COwnProgressCtrl.h"

#include <QPainter>

#include "Painting.h"
#include "SkinImage.h"

#include <algorithm>

COwnProgressCtrl::COwnProgressCtrl(QWidget* parent, int controlId)
    : zavo::Window(parent, Kind::Child, controlId) {
    On(zavo::WM_SIZE, [this] { UpdateOffsets(); });
}

void COwnProgressCtrl::SetImages(const QImage& track, const QImage& fill) {
    track_ = track;
    fill_ = fill;
    UpdateOffsets();
    update();
}

void COwnProgressCtrl::SetDrawWidth(int width) {
    drawWidth_ = std::max(0, width);
    SetProgressPos(position_ + minimum_);
}

void COwnProgressCtrl::SetRange(int minimum, int maximum) {
    minimum_ = minimum;
    maximum_ = std::max(minimum, maximum);
    rangeSize_ = maximum_ - minimum_;
    SetProgressPos(position_ + minimum_);
}

void COwnProgressCtrl::SetBackgroundBrush(const QColor& color) {
    background_ = color;
    update();
}

void COwnProgressCtrl::SetProgressPos(int value) {
    position_ = std::clamp(value - minimum_, 0, std::max(0, maximum_));
    // An empty range draws no fill rather than dividing by zero.
    fillWidth_ = rangeSize_ > 0 ? static_cast<int>(static_cast<long long>(drawWidth_) * position_ / rangeSize_) : 0;
    update();
}

void COwnProgressCtrl::UpdateOffsets() {
    trackOffset_ = (height() - zavo::LogicalSize(track_).height()) / 2;
    fillOffset_ = (height() - zavo::LogicalSize(fill_).height()) / 2;
}

void COwnProgressCtrl::OnPaint(QPainter& painter, const QRegion&) {
    // Qt paints through a back buffer, so this reaches the screen in one step.
    painter.fillRect(rect(), background_);
    zavo::DrawImageStretched(painter, QRect(0, trackOffset_, drawWidth_, zavo::LogicalSize(track_).height()), track_);
    if (fillWidth_ > 0) {
        zavo::DrawImageStretched(painter, QRect(0, fillOffset_, fillWidth_, zavo::LogicalSize(fill_).height()), fill_);
    }
}
