#include "SoundScaling.h"

#include <algorithm>

namespace zavo {

void ScaleSamples(std::uint8_t* data, std::size_t bytes, int volume) {
    const double factor = static_cast<double>(volume & 0xFFFF) / 65535.0 * 1.5;
    for (std::size_t i = 0; i + 1 < bytes; i += 2) {
        const auto sample = static_cast<std::int16_t>(
            static_cast<std::uint16_t>(data[i] | (static_cast<unsigned>(data[i + 1]) << 8)));
        const double scaled = std::clamp(static_cast<double>(sample) * factor, -32768.0, 32767.0);
        const auto out = static_cast<std::uint16_t>(static_cast<std::int16_t>(scaled));
        data[i] = static_cast<std::uint8_t>(out & 0xFF);
        data[i + 1] = static_cast<std::uint8_t>(out >> 8);
    }
}

}  // namespace zavo
