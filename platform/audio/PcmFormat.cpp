/*
 * Accepts a format when sample width, channel count and rate all lie within fixed, inclusive
 * bounds.
 */
#include "PcmFormat.h"

namespace zavo {

bool PcmFormat::IsValid() const {
    const bool bitsOk = bitsPerSample == 8 || bitsPerSample == 16 || bitsPerSample == 32;
    return bitsOk && channels >= 1 && channels <= 8 && sampleRate >= 8000 && sampleRate <= 192000;
}

}  // namespace zavo
