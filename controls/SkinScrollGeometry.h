// The arithmetic of CSkinScrollBar: where its arrows, track parts and thumb lie along the
// bar, which part a point hits, and where a thumb drag puts the position. No widgets.
#pragma once

// The bar's scroll state, kept by the bar itself.
struct SkinScrollInfo {
    int minimum = 0;
    int maximum = 0;
    int page = 0;
    int position = 0;
    int trackPosition = -1;  // -1 while no thumb drag runs
};

// Parts, numbered as the bar reports them.
enum SkinScrollPart {
    kScrollNone = -1,
    kScrollFirstArrow = 0,
    kScrollSecondArrow = 1,
    kScrollTrackBefore = 2,
    kScrollTrackAfter = 3,
    kScrollThumb = 5,
};

// A span [begin, end) along the bar.
struct ScrollSpan {
    int begin = 0;
    int end = 0;
    int Length() const { return end > begin ? end - begin : 0; }
    bool Contains(int at) const { return at >= begin && at < end; }
};

struct SkinScrollLayout {
    int arrow = 0;  // f: the length of each arrow
    int gap = 0;    // space between an arrow and the track
    int track = 0;  // h: the length the thumb moves in, plus the thumb
    int thumb = 0;  // m: thumb length, 0 for none
    int range = 0;  // r: positions the thumb can take, minus one
    ScrollSpan firstArrow, trackBefore, thumbSpan, trackAfter, secondArrow;
};

class SkinScrollGeometry {
public:
    // The drawn layout for a bar `length` long and `thickness` across.
    static SkinScrollLayout Layout(int length, int thickness, const SkinScrollInfo& info);
    // The part under `along` (pixels from the bar's start), by the hit-test layout (no gap,
    // no short-track adjustment).
    static int HitTest(int length, int thickness, const SkinScrollInfo& info, int along);
    // Track position after the pointer moved `moved` pixels along the bar from where a
    // drag started at `startPosition`; clamped to [minimum, maximum - page + 1].
    static int DragPosition(int length, int thickness, const SkinScrollInfo& info,
                            int startPosition, int moved);
    // The largest position the bar can show: maximum - page + 1 (page at least 1), never
    // below minimum.
    static int LastPosition(const SkinScrollInfo& info);
};
