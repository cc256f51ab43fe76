// Where the player window puts its children for a client area of W × H: the
// bars, the overlays, the panel handles, the picture settings, the channel
// carousel and the end-of-play panel. Integer arithmetic throughout.
#pragma once

#include "PlayerView.h"

namespace zavo {

struct PlayerLayout {
    VideoRect controlBar, titleBar, infoBar, failure, buffering, advertisement, pauseOverlay,
        extendLeft, extendRight, settings, carousel, endPanel;
};

PlayerLayout LayoutPlayer(int width, int height);

}  // namespace zavo
