#include "PlayerTexts.h"

#include <cstdio>

namespace zavo {

namespace {

constexpr const char* kLoading = "加载中……";
// Room for the longest figure text in UTF-8 (50 bytes held it in GBK).
constexpr std::size_t kTextBytes = 72;

}  // namespace

std::string TimeText(int currentSeconds, int totalSeconds) {
    char text[64];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d/%02d:%02d:%02d ", currentSeconds / 3600,
                  currentSeconds % 3600 / 60, currentSeconds % 60, totalSeconds / 3600,
                  totalSeconds % 3600 / 60, totalSeconds % 60);
    return text;
}

std::string BufferingText(float speed, int loaded, int total) {
    if (speed < 0)
        return kLoading;
    char text[kTextBytes];
    if (total >= 1) {
        std::snprintf(text, sizeof text, "已加载：%.2f%%,速度：%.2f KB/S",
                      static_cast<double>(loaded) / total * 100.0, static_cast<double>(speed));
    } else {
        std::snprintf(text, sizeof text, "速度：%.2f KB/S", static_cast<double>(speed));
    }
    return text;
}

std::string SpeedText(float speed) {
    if (!(speed > 0))
        return kLoading;
    char text[kTextBytes];
    std::snprintf(text, sizeof text, "速度：%.2f KB/S", static_cast<double>(speed));
    return text;
}

}  // namespace zavo
