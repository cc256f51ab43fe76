#include "PlayerConfig.h"

#include <sys/stat.h>
#include <algorithm>
#include <charconv>
#include <cmath>

#include "Folders.h"
#include "IniFile.h"

namespace zavo {
namespace {

constexpr const char* kSection = "MAIN";

std::string PathOr(const std::string& path) {
    return path.empty() ? GetConfIniPath() : path;
}

}  // namespace

std::uint32_t VolumeWord(double volume) {
    const double v = std::clamp(std::isfinite(volume) ? volume : 0.0, 0.0, 1.0);
    const auto half = static_cast<std::uint32_t>(v * 65535.0);
    return half | half << 16;
}

std::string FormatVolume(double volume) {
    char buf[64] = {};
    const auto result =
        std::to_chars(buf, buf + sizeof buf - 1, volume, std::chars_format::fixed, 6);
    return std::string(buf, result.ptr);
}

double ParseVolume(const std::string& text) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    while (begin != end && (*begin == ' ' || *begin == '\t')) ++begin;
    if (begin != end && *begin == '+')
        ++begin;
    double value = 0.0;
    const auto result = std::from_chars(begin, end, value, std::chars_format::general);
    if (result.ec != std::errc() || !std::isfinite(value))
        return kDefaultVolume;
    return std::clamp(value, 0.0, 1.0);
}

PlayerConfig PlayerConfig::Load(const std::string& path) {
    const std::string file = PathOr(path);
    PlayerConfig config;
    struct stat st {};
    if (stat(file.c_str(), &st) != 0)
        return config;
    config.volume = ParseVolume(IniReadString(kSection, "VOLUME", "0.5", file));
    config.contrast = std::clamp(IniReadInt(kSection, "CONTRAST", 0, file), kColorMin, kColorMax);
    config.brightness =
        std::clamp(IniReadInt(kSection, "BRIGHTNESS", 0, file), kColorMin, kColorMax);
    config.saturation =
        std::clamp(IniReadInt(kSection, "SATURATION", 0, file), kColorMin, kColorMax);
    config.scale = std::clamp(IniReadInt(kSection, "SCALE", 1, file), kAspectMin, kAspectMax);
    return config;
}

bool PlayerConfig::Save(const std::string& path) const {
    const std::string file = PathOr(path);
    bool ok = IniWriteString(kSection, "VOLUME", FormatVolume(volume), file);
    ok = IniWriteString(kSection, "CONTRAST", std::to_string(contrast), file) && ok;
    ok = IniWriteString(kSection, "BRIGHTNESS", std::to_string(brightness), file) && ok;
    ok = IniWriteString(kSection, "SATURATION", std::to_string(saturation), file) && ok;
    ok = IniWriteString(kSection, "SCALE", std::to_string(scale), file) && ok;
    return ok;
}

}  // namespace zavo
