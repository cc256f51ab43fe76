// Where the control bar's controls sit for a bar of W x H client pixels, and
// the mute column whose hover opens the volume pop-up.
#pragma once

namespace zavo {

struct ControlRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const ControlRect&) const = default;
};

struct ControlBarLayout {
    ControlRect seekBack;     // 1037
    ControlRect seekBar;      // the progress control
    ControlRect seekForward;  // 1036
    ControlRect playPause;    // 1031
    ControlRect stop;         // 1032
    ControlRect nextEpisode;  // 1040
    ControlRect timeText;     // 1007
    ControlRect marquee;      // 1103
    ControlRect mute;         // 1033
    ControlRect settings;     // 1023
    ControlRect miniMode;     // 1038
    ControlRect normalMode;   // 1084
    ControlRect fullScreen;   // 1008

    static ControlBarLayout For(int width, int height);
};

// The seek bar's drawing length and range for a bar width.
inline int SeekDrawingLength(int barWidth) {
    return barWidth - 40;
}
inline int SeekRangeOf(int barWidth) {
    return barWidth - 52;
}

// True when a pointer at (x, y) of the bar rests on the mute button's column.
bool OverMuteColumn(int x, int y, int width, int height);

}  // namespace zavo
