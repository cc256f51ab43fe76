// The player's volume applied to sound data in place: signed 16-bit
// little-endian samples times (volume / 65535) × 1.5, truncated toward zero
// and clamped; an odd last byte stays as it is.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zavo {

void ScaleSamples(std::uint8_t* data, std::size_t bytes, int volume);

}  // namespace zavo
