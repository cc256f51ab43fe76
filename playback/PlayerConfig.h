// The player's stored picture and volume settings, section "MAIN" of Conf.ini:
// read back when the player window is created, written when it is destroyed.
// Values read back are clamped to their ranges; unreadable ones take defaults.
#pragma once

#include <cstdint>
#include <string>

namespace zavo {

inline constexpr double kDefaultVolume = 0.5;
inline constexpr int kColorMin = -99;
inline constexpr int kColorMax = 99;
inline constexpr int kAspectMin = 1;
inline constexpr int kAspectMax = 4;

struct PlayerConfig {
    double volume = kDefaultVolume;  // 0..1
    int contrast = 0;                // kColorMin..kColorMax
    int brightness = 0;
    int saturation = 0;
    int scale = 1;  // aspect mode, kAspectMin..kAspectMax

    bool operator==(const PlayerConfig&) const = default;

    // The settings in the file at path (GetConfIniPath() when empty); the first
    // run's values when the file does not exist. A VOLUME that is not a number
    // (or NaN) reads as 0.5; numbers beyond a range are clamped into it.
    static PlayerConfig Load(const std::string& path = "");
    // Writes the five keys ("VOLUME" as "%f" in the C locale, the others "%d").
    // False when the file could not be written.
    bool Save(const std::string& path = "") const;
};

// The volume word of a volume 0..1: both 16-bit halves volume x 65535 (truncated).
std::uint32_t VolumeWord(double volume);
// The volume as Conf.ini stores it: "%f" whatever the process's locale.
std::string FormatVolume(double volume);
// The volume text read back: kDefaultVolume unless it starts with a finite
// decimal number; clamped to 0..1.
double ParseVolume(const std::string& text);

}  // namespace zavo
