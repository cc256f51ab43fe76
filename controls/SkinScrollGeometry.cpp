/*
 * Turns a bar's size and scroll state into pixel spans, and pointer movement back into positions.
 * Layout and HitTest share ThumbOf and ThumbTop but feed them different track lengths, so a drawn
 * edge and its hit edge can differ by a few pixels. Products are widened to long long before the
 * division.
 */
#include "SkinScrollGeometry.h"

#include <algorithm>

namespace {

// Positions counted from the minimum; the thumb's place for position p.
int ThumbTop(int start, int track, int thumb, int range, const SkinScrollInfo& info) {
    const int p = (info.trackPosition >= 0 ? info.trackPosition : info.position) - info.minimum;
    if (range != 0) {
        return start + static_cast<int>(static_cast<long long>(p) * (track - thumb) / range);
    }
    return start + (track - thumb) / 2;
}

void ThumbOf(int track, const SkinScrollInfo& info, int& thumb, int& range) {
    const int span = info.maximum - info.minimum + 1;
    range = std::max(0, span - info.page);
    thumb = span > 0 ? static_cast<int>(static_cast<long long>(info.page) * track / span) : 0;
    // A thumb needs at least 10 pixels of track and somewhere to go; otherwise its length is 0,
    // which stands for no thumb.
    if (track > 9 && range != 0) {
        thumb = std::max(thumb, 10);
    } else {
        thumb = 0;
    }
}

}  // namespace

SkinScrollLayout SkinScrollGeometry::Layout(int length, int thickness, const SkinScrollInfo& info) {
    SkinScrollLayout g;
    length = std::max(length, 0);
    int f = std::max(thickness, 0) / 2;
    int h = length - 2 * f;
    int gap = 0;
    if (h < 0) {
        h = 0;
        f = length / 2;
        gap = 4;
    } else if (h <= 9) {
        gap = 0;
    } else if (h <= 17) {
        // The track is kept at 10 or 11 and the rest split into equal gaps: 15 becomes 2 + 11 + 2.
        gap = (h - 10) / 2;
        h = (h - 10) % 2 + 10;
    } else {
        h -= 8;
        gap = 4;
    }
    g.arrow = f;
    g.gap = gap;
    g.track = h;
    // A bar 200 long and 10 across, with 0 to 99, page 20 and position 30, has arrows of 5, a
    // track of 182, a thumb of 20 * 182 / 100 = 36 and a thumb start of 9 + 30 * 146 / 80 = 63.
    ThumbOf(h, info, g.thumb, g.range);
    const int t = ThumbTop(f + gap, h, g.thumb, g.range, info);
    g.firstArrow = {0, f};
    g.trackBefore = {f + gap, t};
    g.thumbSpan = {t, t + g.thumb};
    g.trackAfter = {t + g.thumb, length - gap - f};
    g.secondArrow = {length - f, length};
    return g;
}

int SkinScrollGeometry::HitTest(int length, int thickness, const SkinScrollInfo& info, int along) {
    length = std::max(length, 0);
    int f = std::max(thickness, 0) / 2;
    int h = std::max(0, length - 2 * f);
    if (h == 0) {
        f = length / 2;
    }
    int thumb = 0, range = 0;
    ThumbOf(h, info, thumb, range);
    const int t = ThumbTop(f, h, thumb, range, info);
    if (along < f) {
        return kScrollFirstArrow;
    }
    if (along >= length - f) {
        return kScrollSecondArrow;
    }
    if (along < t) {
        return kScrollTrackBefore;
    }
    if (along < t + thumb) {
        return kScrollThumb;
    }
    return kScrollTrackAfter;
}

int SkinScrollGeometry::DragPosition(int length, int thickness, const SkinScrollInfo& info,
                                     int startPosition, int moved) {
    const SkinScrollLayout g = Layout(length, thickness, info);
    int position = startPosition;
    if (g.track - g.thumb > 0) {
        // Measured from the start of the drag, so rounding does not build up: with a track of 182,
        // a thumb of 36 and a range of 80, 73 pixels are 73 * 80 / 146 = 40 positions.
        position += static_cast<int>(static_cast<long long>(moved) * g.range / (g.track - g.thumb));
    }
    return std::clamp(position, info.minimum, LastPosition(info));
}

int SkinScrollGeometry::LastPosition(const SkinScrollInfo& info) {
    return std::max(info.minimum, info.maximum - std::max(info.page, 1) + 1);
}
