// The texts the player writes once a second: the time text of the control bar
// and the buffering figures of the information bar (UTF-8).
#pragma once

#include <string>

namespace zavo {

// "%02d:%02d:%02d/%02d:%02d:%02d " of whole seconds, with its trailing blank.
std::string TimeText(int currentSeconds, int totalSeconds);
// "加载中……" for a negative speed; "已加载：x%,速度：y KB/S" when the total is
// known, else "速度：y KB/S".
std::string BufferingText(float speed, int loaded, int total);
// The live channel's figure: the speed when above 0, else "加载中……".
std::string SpeedText(float speed);

}  // namespace zavo
