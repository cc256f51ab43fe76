/*
 * Turns presses, drags and auto-repeat on a skinned bar into scroll notices, and draws the bar
 * from the state the parent sets. A press on the thumb starts a drag that moves only the track
 * position; a press elsewhere sends a line or page notice and starts the timers. The position
 * itself changes only through SetScrollInfo, so a parent that ignores the notices keeps the bar
 * where it is. The geometry class supplies both the drawn layout and the hit test.
 */
#include "CSkinScrollBar.h"

#include <QPainter>
#include <algorithm>

#include "Painting.h"
#include "SkinImage.h"

using namespace zavo;

CSkinScrollBar::CSkinScrollBar(QWidget* parent, int controlId, Qt::Orientation orientation)
    : Window(parent, Kind::Child, controlId), orientation_(orientation) {
    On(WM_LBUTTONDOWN, &CSkinScrollBar::OnButtonDown);
    On(WM_MOUSEMOVE, &CSkinScrollBar::OnMove);
    On(WM_LBUTTONUP, &CSkinScrollBar::OnButtonUp);
    On(WM_MOUSELEAVE, &CSkinScrollBar::OnLeave);
    On(WM_TIMER, &CSkinScrollBar::OnRepeat);
    // Swallowed: double clicks and the right button.
    On(WM_LBUTTONDBLCLK, [] {});
    On(WM_RBUTTONDOWN, [] {});
    On(WM_RBUTTONUP, [] {});
    On(WM_RBUTTONDBLCLK, [] {});
}

void CSkinScrollBar::SetScrollBarSkin(const QString& firstArrow, const QString& firstArrowHot,
                                      const QString& secondArrow, const QString& secondArrowHot,
                                      const QString& thumb, const QString& thumbHot,
                                      const QString& track, QColor background) {
    // The order must match the Image enum, since the loop stores path i in images_[i].
    const QString* paths[] = {&firstArrow, &firstArrowHot, &secondArrow, &secondArrowHot,
                              &thumb,      &thumbHot,      &track};
    for (int i = 0; i < 7; ++i) {
        LoadSkinImage(*paths[i], images_[i]);
    }
    background_ = background;
    update();
}

// Each clamp relies on the one before: the page on a maximum not below the minimum, the position
// on the clamped page. For 0 to 99 with page 20, a position of 95 becomes 80.
void CSkinScrollBar::SetScrollInfo(int minimum, int maximum, int page, int position, bool redraw) {
    info_.minimum = minimum;
    info_.maximum = std::max(minimum, maximum);
    info_.page = std::clamp(page, 0, info_.maximum - info_.minimum + 1);
    info_.position = std::clamp(position, info_.minimum, SkinScrollGeometry::LastPosition(info_));
    if (redraw) {
        update();
    }
}

void CSkinScrollBar::SetScrollPos(int position, bool redraw) {
    SetScrollInfo(info_.minimum, info_.maximum, info_.page, position, redraw);
}

int CSkinScrollBar::Length() const {
    return orientation_ == Qt::Vertical ? height() : width();
}

int CSkinScrollBar::Thickness() const {
    return orientation_ == Qt::Vertical ? width() : height();
}

// Computed from the current size on each call, so a resize needs no bookkeeping.
SkinScrollLayout CSkinScrollBar::CurrentLayout() const {
    return SkinScrollGeometry::Layout(Length(), Thickness(), info_);
}

bool CSkinScrollBar::IsHot(int part) const {
    switch (part) {
        case kScrollFirstArrow:
            return hotFirst_;
        case kScrollSecondArrow:
            return hotSecond_;
        case kScrollThumb:
            return hotThumb_;
        default:
            return false;
    }
}

int CSkinScrollBar::Along(LParam where) const {
    return orientation_ == Qt::Vertical ? YFromLParam(where) : XFromLParam(where);
}

int CSkinScrollBar::HitAt(int along) const {
    return SkinScrollGeometry::HitTest(Length(), Thickness(), info_, along);
}

QRect CSkinScrollBar::PartRect(const ScrollSpan& span) const {
    if (orientation_ == Qt::Vertical) {
        return QRect(0, span.begin, width(), span.Length());
    }
    return QRect(span.begin, 0, span.Length(), height());
}

unsigned CSkinScrollBar::CodeOf(int part) const {
    switch (part) {
        case kScrollFirstArrow:
            return SB_LINEUP;
        case kScrollSecondArrow:
            return SB_LINEDOWN;
        case kScrollTrackBefore:
            return SB_PAGEUP;
        default:
            return SB_PAGEDOWN;
    }
}

// Line and page codes go out with position 0; the thumb codes carry the track position.
void CSkinScrollBar::Notify(unsigned code, int position) {
    SendToParent(orientation_ == Qt::Vertical ? WM_VSCROLL : WM_HSCROLL,
                 MakeWParam(static_cast<int>(code), position), static_cast<LParam>(Handle()));
}

void CSkinScrollBar::SetHot(int part, bool hot) {
    bool* flag = part == kScrollFirstArrow    ? &hotFirst_
                 : part == kScrollSecondArrow ? &hotSecond_
                 : part == kScrollThumb       ? &hotThumb_
                                              : nullptr;
    if (flag && *flag != hot) {
        *flag = hot;
        update();
    }
}

void CSkinScrollBar::UpdateHover(int part) {
    if (pressed_ != kScrollNone) {
        // While a part is pressed only it can be hot, and only with the cursor inside it.
        SetHot(pressed_, part == pressed_);
        return;
    }
    if (part != hovered_) {
        SetHot(hovered_, false);
        hovered_ = part;
    }
    SetHot(part, true);
}

void CSkinScrollBar::OnButtonDown(WParam, LParam where) {
    // Capture keeps the moves and the release coming when the pointer leaves the bar.
    SetCapture();
    const int along = Along(where);
    lastAlong_ = along;
    const int part = HitAt(along);
    if (part == kScrollThumb) {
        dragging_ = true;
        dragStart_ = along;
        dragStartPosition_ = info_.position;
        // From here the thumb is laid out by the track position, so a SetScrollPos from the parent
        // during the drag does not shift it.
        info_.trackPosition = info_.position;
        return;
    }
    pressed_ = part;
    outsidePressed_ = false;
    Notify(CodeOf(part));
    // The press has already sent its first notice. The delay timer only starts the repeat timer,
    // so the second notice comes after about 500 + 100 = 600 ms.
    SetTimer(kDelayTimer, kDelayMs);
    if (part == kScrollFirstArrow || part == kScrollSecondArrow) {
        SetHot(part, true);
        repaint();
    }
}

void CSkinScrollBar::OnMove(WParam flags, LParam where) {
    const int along = Along(where);
    lastAlong_ = along;
    if (dragging_) {
        // Taken before the track position changes, so that the thumb's old place is redrawn as
        // well as its new one.
        const SkinScrollLayout before = CurrentLayout();
        const int next = SkinScrollGeometry::DragPosition(Length(), Thickness(), info_,
                                                          dragStartPosition_, along - dragStart_);
        // Several pixels can map to one position; the parent hears of a position only when it
        // changes.
        if (next != info_.trackPosition) {
            info_.trackPosition = next;
            update(PartRect(before.thumbSpan));
            update(PartRect(CurrentLayout().thumbSpan));
            Notify(SB_THUMBTRACK, next);
        }
        return;
    }
    if (!tracking_) {
        // OnLeave clears the flag, and the next move asks for tracking again.
        tracking_ = true;
        TrackMouse();
    }
    const bool inside = rect().contains(XFromLParam(where), YFromLParam(where));
    const int part = inside ? HitAt(along) : kScrollNone;
    if (pressed_ != kScrollNone) {
        // This only pauses the repeat: the timer keeps running, and coming back to the pressed
        // part resumes the notices.
        outsidePressed_ = part != pressed_;
    }
    UpdateHover(part);
}

void CSkinScrollBar::OnButtonUp(WParam, LParam where) {
    ReleaseCapture();
    const int along = Along(where);
    if (dragging_) {
        dragging_ = false;
        const int track = info_.trackPosition;
        Notify(SB_THUMBPOSITION, track);
        // The parent has had its chance to take the new position during the notice. If it kept the
        // old one, the repaint puts the thumb back, since the track position that held it is
        // cleared next.
        if (track != info_.position) {
            update();
        }
        info_.trackPosition = -1;
        const bool inside = rect().contains(XFromLParam(where), YFromLParam(where));
        // Tested after the track position is cleared, so against the thumb's final place.
        SetHot(kScrollThumb, inside && HitAt(along) == kScrollThumb);
    } else if (pressed_ != kScrollNone) {
        // The release may fall in the delay or in the repeat, so both timers are stopped.
        KillTimer(kDelayTimer);
        KillTimer(kRepeatTimer);
        if (pressed_ == kScrollFirstArrow || pressed_ == kScrollSecondArrow) {
            SetHot(pressed_, false);
        }
        pressed_ = kScrollNone;
    }
    SendToParent(WM_LBUTTONDOWN, 0, 0);
}

void CSkinScrollBar::OnLeave() {
    tracking_ = false;
    UpdateHover(kScrollNone);
    if (pressed_ != kScrollNone) {
        outsidePressed_ = true;
    }
}

void CSkinScrollBar::OnRepeat(WParam timer, LParam) {
    if (timer == kDelayTimer) {
        KillTimer(kDelayTimer);
        SetTimer(kRepeatTimer, kRepeatMs);
        return;
    }
    if (timer != kRepeatTimer || pressed_ == kScrollNone || outsidePressed_) {
        return;
    }
    // An arrow repeats until the position reaches its end, a page press until the thumb lies under
    // the last pointer place. On a bar 200 long and 10 across, with 0 to 99 and page 20, a press
    // at 150 from position 0 stops once the parent has paged to 60, as the thumb is then hit from
    // 119 up to 157.
    if (pressed_ == kScrollFirstArrow || pressed_ == kScrollSecondArrow) {
        const int end =
            pressed_ == kScrollFirstArrow ? info_.minimum : SkinScrollGeometry::LastPosition(info_);
        if (info_.position == end) {
            KillTimer(kRepeatTimer);
            return;
        }
    } else if (HitAt(lastAlong_) == kScrollThumb) {
        KillTimer(kRepeatTimer);  // the thumb has reached the cursor
        return;
    }
    Notify(CodeOf(pressed_));
}

void CSkinScrollBar::OnPaint(QPainter& painter, const QRegion&) {
    // The fill stays visible in the gaps between arrows and track, which no image covers.
    painter.fillRect(rect(), background_);
    const SkinScrollLayout g = CurrentLayout();
    DrawImageStretched(painter, PartRect(g.firstArrow),
                       images_[hotFirst_ ? kFirstArrowHot : kFirstArrow]);
    DrawImageStretched(painter, PartRect(g.secondArrow),
                       images_[hotSecond_ ? kSecondArrowHot : kSecondArrow]);
    const ScrollSpan track{g.trackBefore.begin, g.trackAfter.end};
    if (track.Length() > 0) {
        if (track.Length() <= 9) {
            DrawImageStretched(painter, PartRect(track), images_[kTrack]);
        } else {
            DrawThreeSlices(painter, PartRect(track), images_[kTrack], orientation_, 5, 5, 5, 5);
        }
    }
    if (g.thumb > 0) {
        DrawThreeSlices(painter, PartRect(g.thumbSpan), images_[hotThumb_ ? kThumbHot : kThumb],
                        orientation_, 5, 5, 5, 5);
    }
}
