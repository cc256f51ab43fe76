// The light scroll bar of the live guide: a thumb at a fractional pixel position that
// reports its position in items with UM_SCROLLBAR2_POSITION, throttled while dragging.
#pragma once

#include <QImage>
#include <functional>

#include "ControlMessages.h"
#include "Window.h"

// The parent owns what is scrolled; it moves the bar with MoveThumb (the wheel, keys) and
// hears every change. UI thread only.
class CMorvaneScrollBar2 : public zavo::Window {
    Q_OBJECT
public:
    enum Action { kLineBack = 0, kLineForward = 1, kPageBack = 2, kPageForward = 3, kAbsolute = 4 };
    static constexpr unsigned kRepeatBackTimer = 100;
    static constexpr unsigned kRepeatForwardTimer = 101;
    static constexpr int kRepeatMs = 300;
    static constexpr int kNoticeIntervalMs = 40;  // at most one notice per 40 ms while dragging
    static constexpr float kEndZone = 10;         // ... except this close to either end
    static constexpr float kMinThumb = 12;
    static constexpr int kMinLength = 13;  // shorter bars are made 14 long

    CMorvaneScrollBar2(QWidget* parent, int controlId, Qt::Orientation orientation);

    // position and page in items, total items. A page that shows everything hides the bar.
    void SetScrollBarRange(float position, float page, float total);
    void MoveThumb(int action, float centre = 0);

    float ThumbCentre() const { return centre_; }
    float ThumbLength() const { return thumb_; }
    float LineStep() const { return lineStep_; }
    float PageStep() const { return pageStep_; }
    // The position in items the bar shows (0 while hidden).
    float Position() const;
    bool IsDragging() const { return dragging_; }

    // Milliseconds of a monotonic clock; tests drive it.
    void SetClockForTesting(std::function<qint64()> clock) { clock_ = std::move(clock); }

protected:
    void OnPaint(QPainter& painter, const QRegion& dirty) override;

private:
    float Length() const;
    float Along(zavo::LParam where) const;
    void Notify(bool forced);
    void OnButtonDown(zavo::WParam, zavo::LParam where);
    void OnMove(zavo::WParam flags, zavo::LParam where);
    void OnButtonUp();
    void OnRepeat(zavo::WParam timer, zavo::LParam);
    void OnSize();

    Qt::Orientation orientation_;
    float centre_ = 0;
    float thumb_ = kMinThumb;
    float lineStep_ = 0;
    float pageStep_ = 0;
    float range_ = 0;  // total - page, items
    float page_ = 0;
    float total_ = 0;
    float geometryLength_ = 0;  // the length the thumb figures were computed for
    bool dragging_ = false;
    bool captured_ = false;
    float lastAlong_ = 0;
    QPoint lastPoint_;
    qint64 lastNotice_ = -1;
    bool resizing_ = false;
    QImage image_;
    std::function<qint64()> clock_;
};
