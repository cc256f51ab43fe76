// Arbitrary bytes through the whole media engine: demuxed from memory,
// decoded, converted and delivered to null outputs untimed, with a bound on
// the packets read. Properties: the start settles in state 0 or 2 within the
// bound (no hang, no other end), and Stop ends it.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "CPlayer.h"

namespace {

// Enough packets for a few seconds of any seed; a mutated index cannot make
// the reader go on for ever.
constexpr long long kMaxPackets = 1500;
// A start that has not settled after this long hangs.
constexpr auto kSettleBound = std::chrono::seconds(20);

void Video(const std::uint8_t** planes, int width, int height, int* strides, void*) {
    // Touch the corners: the picture must be as large as it says.
    if (planes == nullptr || planes[0] == nullptr || width <= 0 || height <= 0)
        std::abort();
    volatile std::uint8_t sink = planes[0][0];
    sink = planes[0][static_cast<std::size_t>(height - 1) * strides[0] + width * 3 - 1];
    (void)sink;
}
void Audio(const std::uint8_t* pcm, int bytes, void*) {
    if (bytes <= 0)
        std::abort();
    volatile std::uint8_t sink = pcm[0];
    sink = pcm[bytes - 1];
    (void)sink;
}
std::uint32_t Format(std::uint32_t format, void*) {
    return format;
}
void Picture(zavo::Bitmap&, void*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zavo::PlayerOptions options;
    options.untimed = true;
    options.decoderThreads = 1;
    options.maxPackets = kMaxPackets;
    CPlayer player;
    player.SetOptions(options);
    if (player.StartMemory(data, size, "fuzz", &Video, nullptr, &Audio, nullptr, &Format, nullptr,
                           &Picture, nullptr) != 1) {
        std::abort();
    }
    const auto end = std::chrono::steady_clock::now() + kSettleBound;
    int state = player.GetState();
    while (state != kPlayerNotOpen && state != kPlayerEnded) {
        if (std::chrono::steady_clock::now() > end) {
            std::fprintf(stderr, "media_engine: no final state, stuck in %d\n", state);
            std::abort();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        state = player.GetState();
    }
    player.Stop();
    if (player.GetState() != kPlayerStopped)
        std::abort();
    return 0;
}
