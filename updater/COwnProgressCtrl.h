// The updater's progress bar: a track image with a fill image stretched over it
// up to the current position, drawn on a dark background.
#pragma once

#include <QColor>
#include <QImage>

#include "Window.h"

class COwnProgressCtrl : public zavo::Window {
    Q_OBJECT

public:
    explicit COwnProgressCtrl(QWidget* parent, int controlId = 0);

    // The track and fill images; either may be null (then it is not drawn).
    void SetImages(const QImage& track, const QImage& fill);
    void SetDrawWidth(int width);
    void SetRange(int minimum, int maximum);
    void SetBackgroundBrush(const QColor& color);

    // Position = value - minimum, kept within 0..maximum; the fill covers
    // drawWidth * position / range of the track. Repaints.
    void SetProgressPos(int value);

    int Position() const { return position_; }
    int FillWidth() const { return fillWidth_; }
    int TrackOffset() const { return trackOffset_; }
    int FillOffset() const { return fillOffset_; }

protected:
    void OnPaint(QPainter& painter, const QRegion& dirty) override;

private:
    // Each image is centred vertically: (client height - image height) / 2.
    void UpdateOffsets();

    QImage track_;
    QImage fill_;
    QColor background_{25, 25, 25};
    int drawWidth_ = 400;
    int minimum_ = 0;
    int maximum_ = 100;
    int rangeSize_ = 100;
    int position_ = 0;
    int fillWidth_ = 0;
    int trackOffset_ = 0;
    int fillOffset_ = 0;
};
