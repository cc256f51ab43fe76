/*
 * Feeds SoundOutput with writes that do not match its block size and checks how they are gathered
 * into a ring of blocks, how a writer waits when the ring is full, and how Abort and Release end
 * the playing. Blocks come back from the device in the background, so the tests poll FreeBlocks
 * for that. The last test records the sound through SDL's disk driver and compares it with what
 * was written.
 */
#include "SoundOutput.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <iterator>
#include <thread>
#include <vector>

#include "AudioTestEnv.h"

namespace zavo {
namespace {

using namespace std::chrono_literals;

// Tests the condition before the clock, so one that already holds passes at once whatever the
// limit.
template <typename Pred>
bool WaitUntil(Pred pred, std::chrono::milliseconds limit = 20s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

TEST(SoundOutputTest, ShortWritesStayInTheBlockUntilItFills) {
    SoundOutput out;
    ASSERT_TRUE(out.Open(PcmFormat{2, 48000, 16})) << out.LastError();
    std::vector<std::uint8_t> chunk(1000, 3);
    ASSERT_TRUE(out.Write(chunk.data(), chunk.size()));
    // The block being filled still counts as free; it stops counting when it goes to the device.
    EXPECT_EQ(out.FreeBlocks(), SoundOutput::kBlockCount);
    EXPECT_GE(out.DelayMs(), 5);  // 1000 bytes are 5.2 ms of 48 kHz stereo
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(out.Write(chunk.data(), chunk.size()));
    // 9000 bytes: one block of 8192 went to the device, 808 wait in the next.
    EXPECT_TRUE(WaitUntil([&] { return out.FreeBlocks() == SoundOutput::kBlockCount; }));
    out.Release();
    EXPECT_FALSE(out.IsOpen());
    EXPECT_FALSE(out.Write(chunk.data(), chunk.size()));
}

TEST(SoundOutputTest, TheWriterWaitsWhileNoBlockIsFreeAndAbortReleasesIt) {
    SoundOutput out;
    // Blocks of four seconds each: the fourth write cannot find a free block soon.
    const PcmFormat mono8k{1, 8000, 16};
    const int blockBytes = 4 * mono8k.BytesPerSecond();
    ASSERT_TRUE(out.Open(mono8k, 3, blockBytes));
    // 3 * 64000 + 10 = 192010 bytes: three blocks fill the ring and the last ten bytes need a
    // fourth, which keeps the writer waiting.
    std::vector<std::uint8_t> data(static_cast<std::size_t>(blockBytes) * 3 + 10, 1);
    auto writer =
        std::async(std::launch::async, [&] { return out.Write(data.data(), data.size()); });
    ASSERT_TRUE(WaitUntil([&] { return out.FreeBlocks() == 0; }));
    EXPECT_EQ(writer.wait_for(50ms), std::future_status::timeout);
    out.Abort();
    ASSERT_EQ(writer.wait_for(10s), std::future_status::ready);
    EXPECT_FALSE(writer.get());
    // Abort wakes the writer but does not discard the queued sound: of twelve seconds at least
    // eight are still to be played.
    EXPECT_GE(out.DelayMs(), 8000);
    out.Release(0);
    EXPECT_FALSE(out.IsOpen());
}

TEST(SoundOutputTest, RefusesBlockSizesThatSplitASampleFrame) {
    SoundOutput out;
    // A stereo frame of 16 bits has 4 bytes, and 8190 leaves a remainder of 2.
    EXPECT_FALSE(out.Open(PcmFormat{2, 48000, 16}, 3, 8190));
    // The size is a whole number of frames here; the single block is what gets refused.
    EXPECT_FALSE(out.Open(PcmFormat{2, 48000, 16}, 1, 8192));
    EXPECT_FALSE(out.IsOpen());
}

TEST(SoundOutputTest, NoSoundDeviceFailsCleanly) {
    test::ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    SoundOutput out;
    EXPECT_FALSE(out.Open(PcmFormat{2, 44100, 16}));
    EXPECT_FALSE(out.IsOpen());
    EXPECT_FALSE(out.LastError().empty());
    std::uint8_t byte = 0;
    EXPECT_FALSE(out.Write(&byte, 1));
}

TEST(SoundOutputTest, ManyBlocksReachTheDiskDriverUncorrupted) {
    test::DiskSound disk;
    // Twelve blocks through a ring of three, in odd-sized writes: a block
    // rewritten while the device still reads it would show in the file.
    std::vector<std::uint8_t> pattern(12 * SoundOutput::kBlockBytes);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // The four bytes of a frame share a value from 1 to 253, never the zero that Played skips.
        // A block of 2048 frames is 8 rounds of 253 and 24 more, so neighbouring blocks differ.
        pattern[i] = static_cast<std::uint8_t>(1 + (i / 4) % 253);
    }
    {
        SoundOutput out;
        ASSERT_TRUE(out.Open(PcmFormat{2, 48000, 16})) << out.LastError();
        std::size_t pos = 0;
        while (pos < pattern.size()) {
            // 3000 does not divide the block size, so writes run across block ends: the third
            // covers bytes 6000 to 8999 and passes 8192.
            const std::size_t n = std::min<std::size_t>(3000, pattern.size() - pos);
            ASSERT_TRUE(out.Write(pattern.data() + pos, n));
            pos += n;
        }
        // The output is released before the file is read, giving the queued blocks time to reach
        // it.
        out.Release(20000);
    }
    EXPECT_TRUE(disk.Played(pattern));
}

}  // namespace
}  // namespace zavo
