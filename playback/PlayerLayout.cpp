#include "PlayerLayout.h"

namespace zavo {

namespace {

VideoRect Carousel(int w, int h) {
    VideoRect r;
    if (w < 480) {
        r.left = (w - 360) / 2;
        r.width = 360;
    } else {
        r.left = w / 8;
        r.width = w * 3 / 4;
    }
    if (h < 436) {
        r.top = (h - 230) / 2;
        r.height = 230;
    } else {
        r.height = h * 280 / 530;
        r.top = (h - h * 280 / 530) / 2;
    }
    return r;
}

VideoRect EndPanel(int w, int h) {
    const int a = w / 8;
    int left, right;
    if (w >= 800) {
        left = a + 200;
        right = w * 3 / 4 + a + 400;
    } else if (w < 480) {
        const int c = (w - 360) / 2;
        left = c - 13;
        right = c + 347;
    } else {
        left = a - 40;
        right = w * 3 / 4 + a + 45;
    }
    const int e = (h - h * 280 / 530) / 2;
    int top, bottom;
    if (h < 436) {
        const int f = (h - 230) / 2;
        top = f - 40;
        bottom = f + 190;
    } else if (h >= 800) {
        top = e - 50;
        bottom = top + h * 280 / 530 + 188;
    } else {
        top = e - 92;
        bottom = top + h * 280 / 530 + 146;
    }
    return {left, top, right - left, bottom - top};
}

}  // namespace

PlayerLayout LayoutPlayer(int w, int h) {
    PlayerLayout l;
    l.controlBar = {0, h - 45, w, 45};
    l.titleBar = {0, 0, w, 33};
    l.infoBar = {0, h - 75, w, 33};
    l.failure = {(w - 356) / 2, (h - 166) / 2, 356, 126};
    l.buffering = {(w - 440) / 2, (h - 310) / 2 - 30, 440, 310};
    l.advertisement = {0, 30, w, h - 68};
    l.pauseOverlay = {10, h - 109, 64, 64};
    l.extendLeft = {0, (h - 58) / 2, 10, 58};
    l.extendRight = {w - 10, (h - 58) / 2, 10, 58};
    l.settings = {(w - 360) / 2, (h - 245) / 2, 360, 245};
    l.carousel = Carousel(w, h);
    l.endPanel = EndPanel(w, h);
    return l;
}

}  // namespace zavo
