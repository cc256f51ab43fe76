#include "ControlBarLayout.h"

namespace zavo {

ControlBarLayout ControlBarLayout::For(int w, int h) {
    ControlBarLayout l;
    l.seekBack = {0, h - 42, 9, 9};
    l.seekBar = {20, h - 43, SeekDrawingLength(w), 12};
    l.seekForward = {w - 9, h - 42, 9, 9};
    l.playPause = {20, h - 25, 16, 16};
    l.stop = {45, h - 25, 16, 16};
    l.nextEpisode = {75, h - 31, 45, 29};
    l.timeText = {125, h - 23, 96, 16};
    l.marquee = {225, 17, 240, 24};
    l.mute = {w - 120, h - 23, 12, 13};
    l.settings = {w - 95, h - 25, 15, 15};
    l.miniMode = {w - 65, h - 25, 15, 15};
    l.normalMode = {w - 65, h - 25, 16, 16};
    l.fullScreen = {w - 35, h - 25, 15, 15};
    return l;
}

bool OverMuteColumn(int x, int y, int width, int height) {
    return x >= width - 121 && x <= width - 108 && y >= 0 && y <= height - 10;
}

}  // namespace zavo
