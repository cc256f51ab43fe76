// The named thresholds of the engine's timing: A/V sync, buffering, queue
// sizes and probing. Each value says why it is what it is.
#pragma once

#include <cstdint>

namespace zavo::sync {

// A frame later than this behind the master clock is dropped, not shown
// (unless it is the only picture there is); about three frames at 30 fps.
constexpr int kMaxFrameLateMs = 100;
// A frame further than this ahead of the clock is a timestamp jump (live
// stream restart, broken file), not a frame to wait for: it is shown at once.
constexpr int kMaxFrameEarlyMs = 3000;
// The presenter re-reads the clock at least this often while it waits, so
// that an audio clock update or a pause takes effect within a frame.
constexpr int kMaxWaitSliceMs = 20;

// After running dry, playback resumes once this much is queued again (or the
// source ended): enough to ride out a short network hiccup without stutter.
constexpr std::int64_t kRebufferUs = 500'000;
// The reader pauses when every stream's queue holds this much: enough ahead
// for jitter, small enough that a seek or a stop discards little.
constexpr std::int64_t kQueueFullUs = 2'000'000;
constexpr int kQueueFullPackets = 25;  // and at least this many packets
// A queue holding this many packets counts as full even when its packets
// carry no durations (a damaged index, a raw stream).
constexpr int kQueueMaxPackets = 900;
// Hard cap of all packet queues together, whatever their durations say.
constexpr std::int64_t kQueueMaxBytes = 16 * 1024 * 1024;
// While a live stream is paused the reader keeps draining the connection and
// keeps only this much, so that resuming rejoins the live edge.
constexpr std::int64_t kLivePausedKeepUs = 1'000'000;
// The sound may run at most this far ahead of the wall clock. A sound card
// that blocks the audio callback (3 blocks of 8192 bytes, 140-190 ms) never
// reaches it; a callback that returns at once (a muted player writes
// nothing) is paced by the engine instead, so pictures keep real time.
constexpr std::int64_t kMaxSoundLeadUs = 300'000;
// Errors a decoder may return while it drains at the end of a stream before
// the end is marked anyway: each broken frame surfacing late costs one, and
// a frame-threaded decoder holds at most one frame per thread.
constexpr int kMaxDrainErrors = 64;
// Decoded pictures waiting for their time (ffplay keeps 3).
constexpr int kFrameQueueSize = 3;

// Live and network sources: probe about half a second for a quick first
// picture; local files probe FFmpeg's default.
constexpr std::int64_t kNetworkProbeUs = 500'000;
constexpr std::int64_t kNetworkProbeBytes = 1024 * 1024;

// After a reconnect this many packets must arrive before the attempt count
// starts over, so a source that accepts and drops at once still gives up.
constexpr int kReconnectHealthyPackets = 100;

}  // namespace zavo::sync
