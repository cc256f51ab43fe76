// Where the picture goes inside the player window: the ratio rule (the largest
// whole multiple of a : b that fits, centred) and the source-size rule (whole
// multiples of the picture's reduced shape from 590 pixels wide up, else the
// full width).
#pragma once

#include "PlayerView.h"

namespace zavo {

VideoRect RatioRect(const VideoRect& client, int a, int b);
VideoRect SourceSizeRect(const VideoRect& client, int videoWidth, int videoHeight);
// The rectangle of an aspect mode (1 source, 2 4:3, 3 16:9, 4 fill; 0 counts
// as source). Source size without a known video size gives nothing.
bool AspectRect(int mode, const VideoRect& client, int videoWidth, int videoHeight,
                VideoRect* rect);
// The renderer's ratio for a mode: 0 source, 4/3, 16/9, -1 fill.
double AspectRatio(int mode);

}  // namespace zavo
