/*
 * Drives a SoundDevice through opening, queueing, resetting and closing, and checks that queued
 * blocks come back through the completion callback. The callback writes into a DoneLog under its
 * mutex, and the test thread waits on the log's condition variable until enough notices are in.
 * Blocks are queued by address, so blocks and samples must stay in place until they are handed
 * back. The last tests change SDL's environment variables for a scope, to make opening fail or to
 * send the sound to a file that is compared byte for byte.
 */
#include "SoundDevice.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

#include "AudioTestEnv.h"

namespace zavo {
namespace {

using namespace std::chrono_literals;

// Records the completion notices: which block, on which thread, in order.
struct DoneLog {
    // Guards both lists, which the device thread fills while the test thread waits.
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<SoundBlock*> blocks;
    std::vector<std::thread::id> threads;

    // Static, so that it can be passed as a plain function pointer; the log itself comes back
    // through ctx.
    static void OnDone(SoundBlock* b, void* ctx) {
        auto* log = static_cast<DoneLog*>(ctx);
        std::lock_guard<std::mutex> lock(log->mutex);
        log->blocks.push_back(b);
        log->threads.push_back(std::this_thread::get_id());
        log->cv.notify_all();
    }
    // Counts notices since the log was made, so a later wait asks for the running total. The count
    // is tested under the lock before sleeping, so notices that came earlier are not missed.
    // Returns false after 20 seconds.
    bool WaitFor(std::size_t n) {
        std::unique_lock<std::mutex> lock(mutex);
        return cv.wait_for(lock, 20s, [&] { return blocks.size() >= n; });
    }
};

// A frame is 4 bytes and a second 192000, so a block of 1920 bytes lasts 10 ms.
PcmFormat Stereo48k() {
    return PcmFormat{2, 48000, 16};
}

TEST(SoundDeviceTest, EveryQueuedBlockCompletesOnceInOrderOnTheDeviceThread) {
    SoundDevice dev;
    DoneLog log;
    ASSERT_TRUE(dev.Open(Stereo48k(), &DoneLog::OnDone, &log)) << dev.LastError();
    std::vector<std::vector<std::uint8_t>> data(5, std::vector<std::uint8_t>(1920, 7));
    // Sized once, since the device is given the addresses of the elements and a growing vector
    // would move them.
    std::vector<SoundBlock> blocks(data.size());
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        blocks[i].data = data[i].data();
        blocks[i].length = static_cast<std::uint32_t>(data[i].size());
        ASSERT_TRUE(dev.Queue(&blocks[i]));
    }
    ASSERT_TRUE(log.WaitFor(blocks.size()));
    dev.Close();
    // WaitFor is content with more notices than asked for; this exact count catches a block
    // reported twice. The log is read without its lock here, which relies on no notice arriving
    // after Close.
    ASSERT_EQ(log.blocks.size(), blocks.size());
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(log.blocks[i], &blocks[i]);
        EXPECT_NE(log.threads[i], std::this_thread::get_id());
    }
}

TEST(SoundDeviceTest, ResetAndCloseHandBackQueuedBlocks) {
    SoundDevice dev;
    DoneLog log;
    ASSERT_TRUE(dev.Open(PcmFormat{1, 8000, 16}, &DoneLog::OnDone, &log));
    // Ten seconds of sound each: none can finish before the reset.
    std::vector<std::uint8_t> data(160000, 1);
    SoundBlock a{data.data(), static_cast<std::uint32_t>(data.size()), nullptr};
    // Shares the samples of a but is a block of its own, as the log tells blocks apart by address.
    SoundBlock b = a;
    ASSERT_TRUE(dev.Queue(&a));
    ASSERT_TRUE(dev.Queue(&b));
    // More than one block's bytes must remain, which leaves room for the part of the first block
    // already taken for playing.
    EXPECT_GT(dev.QueuedBytes(), data.size());
    EXPECT_GE(dev.DelayMs(), 10000);
    dev.Reset();
    EXPECT_EQ(dev.QueuedBytes(), 0u);
    ASSERT_TRUE(log.WaitFor(2));
    // Queued after the reset to show that the device still takes sound. Close must hand it back,
    // bringing the log's total to three.
    SoundBlock c = a;
    ASSERT_TRUE(dev.Queue(&c));
    dev.Close();
    ASSERT_TRUE(log.WaitFor(3));
    EXPECT_EQ(log.blocks.back(), &c);
    EXPECT_FALSE(dev.IsOpen());
    EXPECT_EQ(dev.DelayMs(), 0);
}

TEST(SoundDeviceTest, RefusesBadBlocksAndQueueWhenClosed) {
    SoundDevice dev;
    std::vector<std::uint8_t> data(6, 0);
    SoundBlock odd{data.data(), 6, nullptr};  // 1.5 stereo frames of 16 bits
    SoundBlock empty{data.data(), 0, nullptr};
    EXPECT_FALSE(dev.Queue(&odd));  // not open
    ASSERT_TRUE(dev.Open(Stereo48k(), nullptr, nullptr));
    EXPECT_FALSE(dev.Queue(&odd));
    EXPECT_FALSE(dev.Queue(&empty));
    EXPECT_FALSE(dev.Queue(nullptr));
    dev.Close();
    dev.Close();  // twice is harmless
}

TEST(SoundDeviceTest, InvalidFormatIsRefused) {
    SoundDevice dev;
    // Each entry has one bad field: no channels, a rate of 100, 12-bit samples, nine channels.
    for (const PcmFormat& f : {PcmFormat{0, 44100, 16}, PcmFormat{2, 100, 16},
                               PcmFormat{2, 44100, 12}, PcmFormat{9, 44100, 16}}) {
        EXPECT_FALSE(dev.Open(f, nullptr, nullptr));
        EXPECT_FALSE(dev.IsOpen());
        EXPECT_FALSE(dev.LastError().empty());
    }
}

TEST(SoundDeviceTest, NoSoundDeviceFailsCleanlyAndTheNextOpenTriesAgain) {
    SoundDevice dev;
    {
        // Lasts to the end of this block, so the Open after it sees the earlier driver setting
        // again.
        test::ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
        EXPECT_FALSE(dev.Open(Stereo48k(), nullptr, nullptr));
        EXPECT_FALSE(dev.IsOpen());
        EXPECT_NE(dev.LastError().find("no sound device"), std::string::npos) << dev.LastError();
    }
    EXPECT_TRUE(dev.Open(Stereo48k(), nullptr, nullptr)) << dev.LastError();
    // A successful Open clears the message left by the failed one.
    EXPECT_TRUE(dev.LastError().empty());
}

TEST(SoundDeviceTest, DiskDriverReceivesTheQueuedBytesInOrder) {
    // Made before the device, because the driver settings must be in place when Open runs, and
    // kept beyond it, because the file is read after the device has closed.
    test::DiskSound disk;
    std::vector<std::uint8_t> pattern(4 * 4096);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // The values repeat every 251 bytes. A block of 4096 is 16 rounds and 80 bytes, so the
        // blocks start at different points of the cycle and swapped ones would show.
        pattern[i] = static_cast<std::uint8_t>(1 + (i * 7) % 251);  // never 0, the silence
    }
    {
        SoundDevice dev;
        DoneLog log;
        ASSERT_TRUE(dev.Open(Stereo48k(), &DoneLog::OnDone, &log)) << dev.LastError();
        std::vector<SoundBlock> blocks(4);
        for (std::size_t i = 0; i < 4; ++i) {
            blocks[i] = SoundBlock{pattern.data() + i * 4096, 4096, nullptr};
            ASSERT_TRUE(dev.Queue(&blocks[i]));
        }
        ASSERT_TRUE(log.WaitFor(4));
        dev.Close();
    }
    EXPECT_TRUE(disk.Played(pattern));
}

}  // namespace
}  // namespace zavo
