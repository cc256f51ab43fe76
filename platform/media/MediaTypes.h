// The types the media engine shares with its callers: the player states, the
// sound format record, the still picture handed to the picture callback, the
// pixel layout codes and the engine's tuning options.
#pragma once

#include <cstdint>

// The engine state as GetState reports it.
enum PlayerState : int {
    kPlayerNotOpen = 0,    // no start yet, or the last start failed or gave up
    kPlayerStopped = 1,    // Stop was called
    kPlayerEnded = 2,      // the media played to its end
    kPlayerPaused = 3,     // held by Pause (1)
    kPlayerEndScreen = 4,  // a live stream was ended by its source: the end screen is due
    kPlayerPlaying = 5,
    kPlayerBuffering = 6,  // opening, seeking, waiting for data or reconnecting
};

// The sound that the audio callback delivers: interleaved signed PCM.
struct AudioInfo {
    std::int32_t bitsPerSample = 0;
    std::int32_t channels = 0;
    std::int32_t sampleRate = 0;
};

namespace zavo {

// Pixel layouts the format callback may choose.
// The bytes 'R', 'G', 'B', '2' read as a little-endian 32-bit number: packed
// 24-bit pixels, R then G then B, rows top down.
constexpr std::uint32_t kPixelRgb24 = 0x32424752u;  // 843204434
// The engine's own 32-bit layout: one 32-bit word 0xFFRRGGBB per pixel in the
// machine's byte order (B, G, R, 255 in memory on little-endian machines),
// rows top down: what a raster surface paints without converting. Pictures
// in it come at the size PlayerOptions::pictureSize asks for, scaled in the
// same pass that converts them. The bytes 'R', 'G', 'B', '4'.
constexpr std::uint32_t kPixelRgb32 = 0x34424752u;
// The answer of a client that wants no pictures.
constexpr std::uint32_t kPixelNone = 0xFFFFFFFFu;

// A still of one picture in the layout the format callback chose. The engine
// owns the pixels; they stay valid only during the picture callback.
struct Bitmap {
    std::uint32_t format = kPixelRgb24;
    int width = 0;
    int height = 0;
    int stride = 0;  // bytes per row
    const std::uint8_t* bits = nullptr;
    bool IsEmpty() const { return bits == nullptr || width <= 0 || height <= 0; }
};

// Engine tuning; the defaults are what the player uses. Read at each start.
struct PlayerOptions {
    // Deliver every frame and every sound block as soon as it is decoded: no
    // clock, no waiting, no dropping (tests, benchmarks, conversion).
    bool untimed = false;
    // Opening a network source that brings no answer for this long fails.
    int openTimeoutMs = 10000;
    // A network read that brings nothing for this long counts as a dropped
    // connection.
    int stallTimeoutMs = 8000;
    // Reconnects of a dropped live stream before giving up; the waits between
    // them double from reconnectDelayMs up to reconnectMaxDelayMs.
    int reconnectAttempts = 5;
    int reconnectDelayMs = 250;
    int reconnectMaxDelayMs = 4000;
    // Decoder threads; 0 lets the engine choose from the processor count.
    int decoderThreads = 0;
    // Decode and time every picture but convert and deliver none (the
    // benchmarks' counterpart of a player with a null video output).
    bool decodeOnly = false;
    // Read at most this many packets of a start, then play what was read to
    // its end (fuzzing: a bound whatever the input); 0 reads everything.
    long long maxPackets = 0;
    // Time until sound delivered now is heard, asked after each audio
    // callback (e.g. SoundOutput::DelayMs). Without it the engine takes the
    // sound as heard when the callback returns.
    int (*audioDelayMs)(void* ctx) = nullptr;
    void* audioDelayCtx = nullptr;
    // With the kPixelRgb32 layout: the size a picture of width x height
    // (the stream's) is wanted at, asked on the presenter thread before each
    // conversion, so that it is scaled once, where it is converted. false, or
    // no function, keeps the stream's size.
    bool (*pictureSize)(void* ctx, int width, int height, int* outWidth,
                        int* outHeight) = nullptr;
    void* pictureSizeCtx = nullptr;
    // With the kPixelRgb32 layout: memory of the client's to convert the
    // next picture of width x height into (the size after pictureSize),
    // asked on the presenter thread just before that conversion; the video
    // callback then gets that memory, and a client that recognises it has
    // nothing to copy. Rows must be at least width x 4 bytes rounded up to
    // 64 (the converter's wide stores reach the end of such a row), and the
    // memory the engine's alone, valid and untouched by anyone else, until
    // that callback returns or the next ask. false, or no function, keeps the
    // engine's own buffer.
    bool (*pictureBuffer)(void* ctx, int width, int height, std::uint8_t** data,
                          int* stride) = nullptr;
    void* pictureBufferCtx = nullptr;
};

}  // namespace zavo
