/*
 * A scroll bar that keeps its thumb as a centre in pixels and reports the position to its parent
 * in the parent's own units. SetScrollBarRange fixes the scale between the two and must come
 * before any scrolling. Dragging, paging and the repeat timer all go through MoveThumb, which
 * clamps the centre and calls Notify; Notify repaints and sends UM_SCROLLBAR2_POSITION, at a
 * limited rate while dragging.
 */
#include "CMorvaneScrollBar2.h"

#include <QElapsedTimer>
#include <QPainter>
#include <algorithm>

#include "Painting.h"
#include "ProgramEnvironment.h"
#include "SkinImage.h"

using namespace zavo;

namespace {

// Milliseconds since the first call; only differences between two readings matter.
qint64 SteadyMs() {
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

}  // namespace

CMorvaneScrollBar2::CMorvaneScrollBar2(QWidget* parent, int controlId, Qt::Orientation orientation)
    : Window(parent, Kind::Child, controlId), orientation_(orientation), clock_(SteadyMs) {
    LoadSkinImage(
        SkinFile(orientation == Qt::Vertical ? QStringLiteral("skin/滚动条-main.png")
                                             : QStringLiteral("skin/HScrollBar_main.png")),
        image_);
    On(WM_LBUTTONDOWN, &CMorvaneScrollBar2::OnButtonDown);
    On(WM_MOUSEMOVE, &CMorvaneScrollBar2::OnMove);
    On(WM_LBUTTONUP, &CMorvaneScrollBar2::OnButtonUp);
    On(WM_TIMER, &CMorvaneScrollBar2::OnRepeat);
    On(WM_SIZE, &CMorvaneScrollBar2::OnSize);
    // The bar does not scroll by the wheel; its parent does, as it would for its own.
    On(WM_MOUSEWHEEL, [this](WParam w, LParam l) { SendToParent(WM_MOUSEWHEEL, w, l); });
}

float CMorvaneScrollBar2::Length() const {
    return static_cast<float>(orientation_ == Qt::Vertical ? height() : width());
}

float CMorvaneScrollBar2::Along(LParam where) const {
    return static_cast<float>(orientation_ == Qt::Vertical ? YFromLParam(where)
                                                           : XFromLParam(where));
}

// Uses the length stored by the last SetScrollBarRange, not the current one, so that OnSize can
// still read the old position after a resize. With length 200, thumb 50 and range 300, a centre of
// 100 gives 75 * 300 / 150 = 150.
float CMorvaneScrollBar2::Position() const {
    const float travel = geometryLength_ - thumb_;
    if (isHidden() || travel <= 0) {
        return 0;
    }
    return (centre_ - thumb_ / 2) * range_ / travel;
}

void CMorvaneScrollBar2::SetScrollBarRange(float position, float page, float total) {
    page_ = page;
    total_ = total;
    // Everything fits, so the bar hides. Leaving here also keeps the divisions below away from a
    // range_ of zero.
    if (page >= total) {
        hide();
        centre_ = 0;
        range_ = 0;
        return;
    }
    // Must come before MoveThumb, whose notice calls Position, and that returns 0 for a hidden
    // bar.
    show();
    const float length = Length();
    geometryLength_ = length;
    range_ = total - page;
    thumb_ = std::max(kMinThumb, page * length / total);
    // A line is 20 of the parent's units and a page is one full page, both turned into pixels.
    // With length 200, thumb 50, page 100 and total 400 they are 10 and 50 pixels.
    lineStep_ = (length - thumb_) * 20 / range_;
    pageStep_ = page * (length - thumb_) / range_;
    // If this moves the thumb, the parent can get a position notice while it is still inside its
    // own call.
    MoveThumb(kAbsolute, (length - thumb_) * position / range_ + thumb_ / 2);
}

void CMorvaneScrollBar2::MoveThumb(int action, float centre) {
    float next = centre_;
    switch (action) {
        case kLineBack:
            next = centre_ - lineStep_;
            break;
        case kLineForward:
            next = centre_ + lineStep_;
            break;
        case kPageBack:
            next = centre_ - pageStep_;
            break;
        case kPageForward:
            next = centre_ + pageStep_;
            break;
        case kAbsolute:
            next = centre;
            break;
        default:
            return;
    }
    const float low = thumb_ / 2;
    // Keeps high from falling below low when the bar is shorter than the thumb; std::clamp
    // requires that order.
    const float high = std::max(low, Length() - thumb_ / 2);
    next = std::clamp(next, low, high);
    if (next == centre_) {
        return;
    }
    centre_ = next;
    // Close to either end the notice skips the rate limit, so a fast drag still brings the parent
    // to the very start or end.
    const bool nearEnd = next - low < kEndZone || high - next < kEndZone;
    Notify(action != kAbsolute || nearEnd);
}

void CMorvaneScrollBar2::Notify(bool forced) {
    update();  // the thumb moves on screen even when the notice waits
    const qint64 now = clock_();
    // A notice held back here is dropped, not queued; OnButtonUp sends the final position.
    if (!forced && lastNotice_ >= 0 && now - lastNotice_ < kNoticeIntervalMs) {
        return;
    }
    lastNotice_ = now;
    float position = Position();
    SendToParent(UM_SCROLLBAR2_POSITION, PointerWParam(&position), static_cast<LParam>(Handle()));
}

void CMorvaneScrollBar2::OnButtonDown(WParam, LParam where) {
    if (QWidget* parent = parentWidget()) {
        parent->setFocus();
    }
    const float along = Along(where);
    lastAlong_ = along;
    lastPoint_ = QPoint(XFromLParam(where), YFromLParam(where));
    // A press on the thumb starts a drag. Beside it, the thumb moves one page towards the pointer
    // at once and a timer repeats that.
    if (along >= centre_ - thumb_ / 2 && along <= centre_ + thumb_ / 2) {
        dragging_ = true;
    } else if (along < centre_) {
        MoveThumb(kPageBack);
        SetTimer(kRepeatBackTimer, kRepeatMs);
    } else {
        MoveThumb(kPageForward);
        SetTimer(kRepeatForwardTimer, kRepeatMs);
    }
    captured_ = true;
    SetCapture();
}

void CMorvaneScrollBar2::OnMove(WParam flags, LParam where) {
    const float along = Along(where);
    lastPoint_ = QPoint(XFromLParam(where), YFromLParam(where));
    if (dragging_ && (flags & MK_LBUTTON)) {
        // Moves by the pointer's change since the last event, so the thumb does not jump to centre
        // itself under the pointer.
        MoveThumb(kAbsolute, centre_ + (along - lastAlong_));
    }
    // Kept up to date without a drag too, because OnRepeat compares it with the thumb.
    lastAlong_ = along;
}

void CMorvaneScrollBar2::OnButtonUp() {
    KillTimer(kRepeatBackTimer);
    KillTimer(kRepeatForwardTimer);
    dragging_ = false;
    if (captured_) {
        captured_ = false;
        ReleaseCapture();
        Notify(true);
    }
}

void CMorvaneScrollBar2::OnRepeat(WParam timer, LParam) {
    if (timer != kRepeatBackTimer && timer != kRepeatForwardTimer) {
        return;
    }
    if (!rect().contains(lastPoint_)) {
        return;  // the cursor left the bar: wait for it to come back
    }
    // The thumb has reached the pointer, so paging stops.
    if (lastAlong_ >= centre_ - thumb_ / 2 && lastAlong_ <= centre_ + thumb_ / 2) {
        KillTimer(kRepeatBackTimer);
        KillTimer(kRepeatForwardTimer);
        return;
    }
    MoveThumb(timer == kRepeatBackTimer ? kPageBack : kPageForward);
}

void CMorvaneScrollBar2::OnSize() {
    // The resize calls below can bring WM_SIZE back here; the flag stops that recursion.
    if (resizing_) {
        return;
    }
    if (Length() < kMinLength) {
        resizing_ = true;
        if (orientation_ == Qt::Vertical) {
            resize(width(), kMinLength + 1);
        } else {
            resize(kMinLength + 1, height());
        }
        resizing_ = false;
    }
    if (total_ > page_ && geometryLength_ > 0) {
        // Read before SetScrollBarRange replaces the old geometry. Position 150 of range 300 has
        // its centre at 100 on a bar of 200 with a thumb of 50; at length 400 the thumb is 100 and
        // the centre 200, still position 150.
        const float position = Position();
        SetScrollBarRange(position, page_, total_);
    }
}

void CMorvaneScrollBar2::OnPaint(QPainter& painter, const QRegion&) {
    painter.fillRect(rect(), QColor(19, 19, 19));
    // Until a range is set there is no thumb to draw, only the background.
    if (image_.isNull() || thumb_ <= 0 || range_ <= 0) {
        return;
    }
    const int top = static_cast<int>(centre_ - thumb_ / 2);
    const int len = static_cast<int>(thumb_);
    const QRect target =
        orientation_ == Qt::Vertical ? QRect(0, top, width(), len) : QRect(top, 0, len, height());
    DrawThreeSlices(painter, target, image_, orientation_, 5, 5, 6, 6);
}
