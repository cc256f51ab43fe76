/*
 * Checks how a packet queue and a frame queue count, block and free what they hold. Blocking calls
 * run in std::async: a short wait that times out shows the call has not returned, then a put, pop,
 * flush or abort must release it. The later frame tests follow one picture's memory: Peek lends
 * it, and it must stay valid through a flush until the consumer's next Pop or Peek, or until the
 * queue is destroyed.
 */
#include "PacketQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "FrameQueue.h"

namespace zavo {
namespace {

using namespace std::chrono_literals;

AVPacket* Packet(std::int64_t pts, std::int64_t duration, int size) {
    AVPacket* p = av_packet_alloc();
    // av_new_packet resets the fields to their defaults, so the times are set after it. The
    // payload stays uninitialised because the tests look at its size, not its bytes.
    av_new_packet(p, size);
    p->pts = pts;
    p->duration = duration;
    return p;
}

TEST(PacketQueueTest, CountsBytesAndDurationAndKeepsSerials) {
    int pops = 0;
    PacketQueue q([&] { ++pops; });
    q.SetTimeBase(1, 1000);  // milliseconds
    ASSERT_TRUE(q.Put(Packet(0, 40, 100), 3, 1));
    ASSERT_TRUE(q.Put(Packet(40, 40, 50), 4, 2));
    EXPECT_EQ(q.Count(), 2);
    EXPECT_EQ(q.Bytes(), 150);
    // Two packets of 40 ticks at 1/1000 s make 80 ms, or 80,000 µs. LastPts is the start of the
    // newest packet, 40, not its end at 80.
    EXPECT_EQ(q.DurationUs(), 80000);
    EXPECT_EQ(q.LastPts(), 40);
    PacketQueue::Entry e;
    ASSERT_TRUE(q.Get(&e));
    EXPECT_EQ(e.serial, 3);
    EXPECT_EQ(e.paramsGen, 1);
    EXPECT_EQ(e.packet->size, 100);
    // A packet handed out by Get belongs to the caller, who frees it.
    av_packet_free(&e.packet);
    EXPECT_EQ(pops, 1);
    EXPECT_EQ(q.Bytes(), 50);
    // A null packet is the end marker; Flush must clear it along with the packet still queued.
    ASSERT_TRUE(q.Put(nullptr, 4, 2));
    EXPECT_TRUE(q.HasEnd());
    q.Flush();
    EXPECT_EQ(q.Count(), 0);
    EXPECT_EQ(q.Bytes(), 0);
    EXPECT_FALSE(q.HasEnd());
}

TEST(PacketQueueTest, AbortWakesAWaitingConsumerAndRefusesMore) {
    PacketQueue q;
    auto getter = std::async(std::launch::async, [&] {
        PacketQueue::Entry e;
        return q.Get(&e);
    });
    auto filler = std::async(std::launch::async, [&] { return q.WaitFill(1'000'000); });
    EXPECT_EQ(getter.wait_for(50ms), std::future_status::timeout);
    // Nothing was put, so the abort alone has to release both threads. If it missed one, the
    // matching get() below would hang.
    q.Abort();
    EXPECT_FALSE(getter.get());
    EXPECT_FALSE(filler.get());
    EXPECT_FALSE(q.Put(Packet(0, 1, 10), 1, 1));  // freed, not leaked
    EXPECT_EQ(q.Count(), 0);
}

TEST(PacketQueueTest, WaitFillReturnsAtTheEndMarkerOrEnoughDuration) {
    PacketQueue q;
    q.SetTimeBase(1, 1000);
    auto filler = std::async(std::launch::async, [&] { return q.WaitFill(100'000); });
    // This packet brings 40 ms of the 100 ms asked for, so the filler keeps waiting; the next adds
    // 80 ms, and 120 ms is enough.
    q.Put(Packet(0, 40, 1), 1, 1);
    EXPECT_EQ(filler.wait_for(30ms), std::future_status::timeout);
    q.Put(Packet(40, 80, 1), 1, 1);
    EXPECT_TRUE(filler.get());
    PacketQueue ending;
    auto atEnd = std::async(std::launch::async, [&] { return ending.WaitFill(100'000); });
    ending.Put(nullptr, 1, 1);
    EXPECT_TRUE(atEnd.get());
}

TEST(PacketQueueTest, TrimDropsTheOldestButKeepsTheEndMarker) {
    PacketQueue q;
    q.SetTimeBase(1, 1000);
    for (int i = 0; i < 10; ++i) q.Put(Packet(i * 100, 100, 1), 1, 1);
    // Ten packets of 100 ms hold 1 s. Dropping seven leaves 300 ms, and the oldest one left is i =
    // 7 with pts 700.
    EXPECT_EQ(q.TrimTo(300'000), 7);
    EXPECT_EQ(q.DurationUs(), 300'000);
    PacketQueue::Entry e;
    ASSERT_TRUE(q.Get(&e));
    EXPECT_EQ(e.packet->pts, 700);
    av_packet_free(&e.packet);
}

TEST(FrameQueueTest, PushWaitsWhileFullUntilPopOrFlush) {
    FrameQueue q(2);
    ASSERT_TRUE(q.Push({av_frame_alloc(), 1, 0, 0}));
    ASSERT_TRUE(q.Push({av_frame_alloc(), 1, 40, 0}));
    auto third = std::async(std::launch::async, [&] {
        return q.Push({av_frame_alloc(), 1, 80, 0});
    });
    EXPECT_EQ(third.wait_for(50ms), std::future_status::timeout);
    q.Pop();
    EXPECT_TRUE(third.get());
    FrameQueue::Entry e;
    ASSERT_TRUE(q.Peek(&e, 0ms));
    EXPECT_EQ(e.ptsUs, 40);
    auto fourth = std::async(std::launch::async, [&] {
        return q.Push({av_frame_alloc(), 2, 0, 0});
    });
    EXPECT_EQ(fourth.wait_for(50ms), std::future_status::timeout);
    // The flush drops both queued pictures and so makes room for the blocked push. Waiting for its
    // result first ensures that the count of 1 is the new picture.
    q.Flush();
    EXPECT_TRUE(fourth.get());
    EXPECT_EQ(q.Count(), 1);
    q.Abort();
    EXPECT_FALSE(q.Peek(&e, 10ms));
    EXPECT_FALSE(q.Push({av_frame_alloc(), 3, 0, 0}));
}

// A frame whose pixels report when they are freed.
AVFrame* TrackedFrame(bool* freed) {
    AVFrame* f = av_frame_alloc();
    // The custom callback runs when the last reference to the buffer goes. It replaces the default
    // one, so it must free the memory as well as set the flag.
    f->buf[0] = av_buffer_create(
        static_cast<std::uint8_t*>(av_malloc(64)), 64,
        [](void* opaque, std::uint8_t* data) {
            *static_cast<bool*>(opaque) = true;
            av_free(data);
        },
        freed, 0);
    f->data[0] = f->buf[0]->data;
    return f;
}

TEST(FrameQueueTest, APeekedPictureOutlivesAFlushUntilTheConsumerMovesOn) {
    FrameQueue q(3);
    bool firstFreed = false, secondFreed = false, laterFreed = false;
    ASSERT_TRUE(q.Push({TrackedFrame(&firstFreed), 1, 0, 0}));
    ASSERT_TRUE(q.Push({TrackedFrame(&secondFreed), 1, 40, 0}));
    FrameQueue::Entry e;
    ASSERT_TRUE(q.Peek(&e, 0ms));
    // A seek flushes while the presenter still converts the first picture.
    q.Flush();
    // The second picture was queued but not lent, so the flush frees it at once, while the peeked
    // one stays readable.
    EXPECT_TRUE(secondFreed);
    EXPECT_FALSE(firstFreed);
    EXPECT_EQ(e.frame->data[0], e.frame->buf[0]->data);
    // The seek's first picture arrives before the presenter's Pop: that Pop
    // frees what it was lent and leaves the new picture queued.
    ASSERT_TRUE(q.Push({TrackedFrame(&laterFreed), 2, 0, 0}));
    q.Pop();
    EXPECT_TRUE(firstFreed);
    EXPECT_FALSE(laterFreed);
    EXPECT_EQ(q.Count(), 1);
    ASSERT_TRUE(q.Peek(&e, 0ms));
    EXPECT_EQ(e.serial, 2);
    q.Pop();
    EXPECT_TRUE(laterFreed);
    EXPECT_EQ(q.Count(), 0);
}

TEST(FrameQueueTest, ALentPictureFlushedTwiceIsFreedOnceAndNeverLeaks) {
    bool freed = false, last = false;
    {
        // The flags live outside this block so that the queue's destructor can still set them when
        // it frees a lent picture.
        FrameQueue q(2);
        ASSERT_TRUE(q.Push({TrackedFrame(&freed), 1, 0, 0}));
        FrameQueue::Entry e;
        ASSERT_TRUE(q.Peek(&e, 0ms));
        q.Flush();
        q.Flush();  // a second seek before the presenter looks again
        EXPECT_FALSE(freed);
        EXPECT_FALSE(q.Peek(&e, 0ms));  // nothing queued; the lent one goes
        EXPECT_TRUE(freed);
        // Lent and flushed again, then the queue goes with the player.
        ASSERT_TRUE(q.Push({TrackedFrame(&last), 3, 0, 0}));
        ASSERT_TRUE(q.Peek(&e, 0ms));
        q.Flush();
        EXPECT_FALSE(last);
    }
    EXPECT_TRUE(last);
}

}  // namespace
}  // namespace zavo
