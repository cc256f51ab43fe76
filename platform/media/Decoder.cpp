/*
 * Turns a queue entry's parameter generation and serial into the state of one codec context.
 * Follow has to run before an entry's packet is decoded: it reopens the context through Reopen,
 * flushes it, or leaves it alone. The timing methods read the parameters Reopen stored, so a
 * frame's time is computed with the time base of the stream that opened the decoder.
 */
#include "Decoder.h"

#include <algorithm>
#include <thread>

namespace zavo {

namespace {

constexpr unsigned kPlaybackThreads = 4;  // 1080p60 H.264 with room to spare
constexpr unsigned kUntimedThreads = 16;

}  // namespace

Decoder::Decoder(SessionCore& core, SessionCore::Output kind) : core_(core), kind_(kind) {}

Decoder::~Decoder() {
    avcodec_free_context(&ctx_);
}

bool Decoder::Reopen() {
    avcodec_free_context(&ctx_);
    // The shared pointer keeps these parameters alive for as long as the decoder uses them, even
    // if the session moves on to newer ones.
    params_ = kind_ == SessionCore::Output::kVideo ? core_.VideoParams() : core_.AudioParams();
    if (!params_ || params_->par == nullptr)
        return false;
    const AVCodec* codec = avcodec_find_decoder(params_->par->codec_id);
    if (codec == nullptr)
        return false;
    ctx_ = avcodec_alloc_context3(codec);
    if (ctx_ == nullptr || avcodec_parameters_to_context(ctx_, params_->par) < 0) {
        avcodec_free_context(&ctx_);
        return false;
    }
    ctx_->pkt_timebase = params_->timeBase;
    if (kind_ == SessionCore::Output::kVideo) {
        // Frame threads give the throughput; slice threads keep the latency
        // low for streams encoded with slices.
        int threads = core_.options.decoderThreads;
        if (threads <= 0) {
            // Real-time playback needs headroom, not throughput: more frame
            // threads cost memory (a picture each) and latency for nothing.
            // Untimed runs want every core.
            const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
            // With 8 cores this gives 4 threads for playback and 8 for an untimed run; with 32
            // cores, 4 and 16. The max above covers hardware_concurrency returning 0 when the
            // count is unknown.
            threads = static_cast<int>(
                std::min(cores, core_.options.untimed ? kUntimedThreads : kPlaybackThreads));
        }
        ctx_->thread_count = threads;
        ctx_->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    }
    if (avcodec_open2(ctx_, codec, nullptr) < 0) {
        avcodec_free_context(&ctx_);
        return false;
    }
    return true;
}

bool Decoder::Follow(const PacketQueue::Entry& e) {
    if (e.paramsGen != paramsGen_) {
        // Recorded before the attempt, so a failed open is not repeated for later packets of the
        // same generation; they stop at the null context check below.
        paramsGen_ = e.paramsGen;
        serial_ = e.serial;
        lastPictureUs_ = INT64_MIN;
        return Reopen();
    }
    if (ctx_ == nullptr)
        return false;
    if (e.serial != serial_) {
        // Drops buffered pictures and references from before the jump while keeping the codec
        // open, which is cheaper than Reopen.
        avcodec_flush_buffers(ctx_);
        serial_ = e.serial;
        lastPictureUs_ = INT64_MIN;
    }
    return true;
}

std::int64_t Decoder::PictureUs(const AVFrame* f) {
    std::int64_t us = FrameUs(f);
    if (us == INT64_MIN) {
        const AVRational rate = params_ ? params_->frameRate : AVRational{0, 1};
        // 25/1 gives 40000 µs and 30000/1001 gives 33367; an unknown rate falls back to 40000.
        const std::int64_t period =
            rate.num > 0 && rate.den > 0 ? av_rescale(1000000, rate.den, rate.num) : 40000;
        us = lastPictureUs_ == INT64_MIN ? 0 : lastPictureUs_ + period;
    }
    lastPictureUs_ = us;
    return us;
}

std::int64_t Decoder::FrameUs(const AVFrame* f) const {
    std::int64_t ts = f->best_effort_timestamp;
    if (ts == AV_NOPTS_VALUE)
        ts = f->pts;
    if (ts == AV_NOPTS_VALUE || !params_)
        return INT64_MIN;
    // With a time base of 1/90000, a timestamp of 180000 is 2000000 µs; a startUs of 500000 makes
    // it 1500000. A frame before the start comes out negative.
    return av_rescale_q(ts, params_->timeBase, AVRational{1, 1000000}) - params_->startUs;
}

}  // namespace zavo
