// The layout of interleaved PCM sound: channels, sample rate, bits per sample,
// with the derived block alignment and byte rate a sound device is opened with.
#pragma once

namespace zavo {

struct PcmFormat {
    int channels = 2;
    int sampleRate = 44100;
    int bitsPerSample = 16;

    // Bytes of one sample frame across all channels.
    int BlockAlign() const { return channels * bitsPerSample / 8; }
    int BytesPerSecond() const { return sampleRate * BlockAlign(); }
    // Whether a device can be opened with it: 1..8 channels, 8000..192000 Hz,
    // 8, 16 or 32 bits.
    bool IsValid() const;
};

}  // namespace zavo
