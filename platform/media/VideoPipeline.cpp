#include "VideoPipeline.h"

#include <chrono>

#include "Decoder.h"

namespace zavo {

namespace {

void JoinOrDetach(std::thread& t) {
    if (!t.joinable())
        return;
    if (t.get_id() == std::this_thread::get_id()) {
        t.detach();
    } else {
        t.join();
    }
}

}  // namespace

VideoPipeline::VideoPipeline(SessionCore& core) : core_(core) {}

VideoPipeline::~VideoPipeline() {
    Join();
    av_frame_free(&shown_);
}

void VideoPipeline::Start(bool deliver, std::uint32_t format, std::shared_ptr<void> keepAlive) {
    deliver_ = deliver;
    format_ = format;
    decoder_ = std::thread([this, keepAlive] { DecodeLoop(); });
    presenter_ = std::thread([this, keepAlive] { PresentLoop(); });
}

void VideoPipeline::Join() {
    JoinOrDetach(decoder_);
    JoinOrDetach(presenter_);
}

void VideoPipeline::SetColor(int brightness, int contrast, int saturation) {
    brightness_ = brightness;
    contrast_ = contrast;
    saturation_ = saturation;
    colorGen_.fetch_add(1);
}

void VideoPipeline::DecodeLoop() {
    Decoder dec(core_, SessionCore::Output::kVideo);
    AVFrame* frame = av_frame_alloc();
    PacketQueue::Entry e;
    while (!core_.aborted && core_.videoPackets.Get(&e)) {
        AVPacket* pkt = e.packet;
        if (pkt == nullptr && e.serial == core_.Serial())
            core_.videoDrainSerial = e.serial;  // no more packets: none to wait for
        if (e.serial != core_.Serial() || !dec.Follow(e)) {
            // Stale, or a stream no decoder can take: nothing to show from it.
            if (pkt == nullptr && e.serial == core_.Serial()) {
                core_.frames.Push(FrameQueue::Entry{nullptr, e.serial, 0, 0});
            }
            av_packet_free(&pkt);
            continue;
        }
        AVCodecContext* ctx = dec.Context();
        const bool draining = pkt == nullptr;
        int rc = avcodec_send_packet(ctx, pkt);  // a null packet drains the decoder
        av_packet_free(&pkt);
        if (rc < 0 && rc != AVERROR(EAGAIN) && rc != AVERROR_EOF && !draining)
            continue;  // corrupt packet
        int drainErrors = 0;
        while (!core_.aborted) {
            rc = avcodec_receive_frame(ctx, frame);
            if (rc < 0) {
                // At the end a broken frame may surface late; the frames
                // behind it still come, and the end is marked in any case.
                if (draining && rc != AVERROR_EOF && ++drainErrors < sync::kMaxDrainErrors)
                    continue;
                break;
            }
            core_.decodedAny = true;
            // Only a time the stream gave can be before a seek target; a
            // picture without one is shown one period after the last.
            const std::int64_t streamUs = dec.FrameUs(frame);
            const std::int64_t us = dec.PictureUs(frame);
            if (streamUs != INT64_MIN && core_.BeforeSeekTarget(dec.Serial(), streamUs)) {
                av_frame_unref(frame);
                continue;  // decoded only to reach the seek target
            }
            AVFrame* out = av_frame_alloc();
            av_frame_move_ref(out, frame);
            if (!core_.frames.Push(FrameQueue::Entry{out, dec.Serial(), us, 0})) {
                break;
            }
        }
        if (draining) {
            core_.frames.Push(FrameQueue::Entry{nullptr, dec.Serial(), 0, 0});
            avcodec_flush_buffers(ctx);
        }
    }
    av_frame_free(&frame);
}

bool VideoPipeline::Convert(const AVFrame* frame, bool intoClient) {
    int width = 0, height = 0;
    const PlayerOptions& o = core_.options;
    if (format_ == kPixelRgb32 && o.pictureSize != nullptr &&
        !o.pictureSize(o.pictureSizeCtx, frame->width, frame->height, &width, &height)) {
        width = height = 0;  // no answer: the stream's own size
    }
    converter_.SetOutput(format_, width, height);
    const bool ok = intoClient ? converter_.Convert(frame, o.pictureBuffer, o.pictureBufferCtx)
                               : converter_.Convert(frame);
    if (ok && frame != shown_) {
        if (shown_ == nullptr)
            shown_ = av_frame_alloc();
        if (shown_ != nullptr) {
            av_frame_unref(shown_);
            if (av_frame_ref(shown_, frame) < 0)
                av_frame_unref(shown_);
        }
    }
    return ok;
}

bool VideoPipeline::Present(const FrameQueue::Entry& e) {
    if (!deliver_) {
        core_.lastVideoUs = e.ptsUs;
        core_.CountFrame(true);
        core_.MarkDelivered();
        return true;
    }
    const int gen = colorGen_.load();
    if (gen != appliedColorGen_) {
        converter_.SetColor(brightness_.load(), contrast_.load(), saturation_.load());
        appliedColorGen_ = gen;
    }
    if (!Convert(e.frame, true))
        return false;
    if (core_.BeginDelivery(SessionCore::Output::kVideo, e.serial)) {
        // Playing from this picture on, already inside the callback (which
        // may seek: that seek's buffering must not be cleared after it).
        core_.MarkDelivered();
        const std::uint8_t* planes[4] = {converter_.Data(), nullptr, nullptr, nullptr};
        int strides[4] = {converter_.Stride(), 0, 0, 0};
        if (core_.callbacks.video != nullptr) {
            core_.callbacks.video(planes, converter_.Width(), converter_.Height(), strides,
                                  core_.callbacks.videoCtx);
        }
        core_.EndDelivery(SessionCore::Output::kVideo);
        core_.lastVideoUs = e.ptsUs;
        core_.CountFrame(true);
    }
    if (shownSerial_ != e.serial) {
        shownSerial_ = e.serial;
        shownInSerial_ = 0;
    }
    ++shownInSerial_;
    return true;
}

void VideoPipeline::SendStill() {
    if (!deliver_ || core_.callbacks.picture == nullptr || shown_ == nullptr ||
        shown_->data[0] == nullptr)
        return;
    // Into the engine's own buffer: the still is the client's copy.
    if (!Convert(shown_))
        return;
    Bitmap still;
    still.format = converter_.Format();
    still.width = converter_.Width();
    still.height = converter_.Height();
    still.stride = converter_.Stride();
    still.bits = converter_.Data();
    if (core_.BeginDelivery(SessionCore::Output::kVideo, core_.Serial())) {
        core_.callbacks.picture(still, core_.callbacks.pictureCtx);
        core_.EndDelivery(SessionCore::Output::kVideo);
    }
}

void VideoPipeline::PresentLoop() {
    using std::chrono::milliseconds;
    const bool untimed = core_.options.untimed;
    FrameQueue::Entry e;
    while (!core_.aborted) {
        const int serial = core_.Serial();
        if (core_.Paused()) {
            // Stale pictures go; a seek while paused shows its first picture
            // as the still.
            while (core_.frames.Peek(&e, milliseconds(0)) && e.serial != serial) {
                core_.frames.Pop();
            }
            if (shownSerial_ != serial && core_.frames.Peek(&e, milliseconds(0)) &&
                e.frame != nullptr) {
                if (deliver_ && Convert(e.frame)) {
                    shownSerial_ = serial;
                    shownInSerial_ = 0;
                    core_.lastVideoUs = e.ptsUs;
                    core_.MarkDelivered();
                    core_.frames.Pop();
                    core_.WantStill();
                }
            }
            if (core_.TakeStillWanted())
                SendStill();
            core_.WaitWhilePaused(serial, milliseconds(sync::kMaxWaitSliceMs));
            continue;
        }
        if (!core_.frames.Peek(&e, milliseconds(sync::kMaxWaitSliceMs))) {
            // Without sound the pictures are the master: when they run dry in
            // the middle of a stream, that is buffering.
            if (!core_.hasAudio && shownSerial_ == serial && core_.videoPackets.Count() == 0 &&
                core_.videoEndedSerial.load() != serial && !core_.videoPackets.HasEnd() &&
                core_.videoDrainSerial.load() != serial) {
                if (!core_.starving.exchange(true))
                    starvedSerial_ = serial;
            }
            continue;
        }
        if (core_.starving && !core_.hasAudio && starvedSerial_ == serial) {
            // Back from running dry: the clock restarts at this picture.
            if (core_.videoPackets.DurationUs() < sync::kRebufferUs &&
                !core_.videoPackets.HasEnd() && core_.frames.Count() < sync::kFrameQueueSize &&
                !core_.readerFull && core_.videoDrainSerial.load() != serial &&
                e.frame != nullptr && e.serial == serial) {
                std::this_thread::sleep_for(milliseconds(sync::kMaxWaitSliceMs));
                continue;
            }
            core_.starving = false;
            starvedSerial_ = -1;
            if (e.serial == serial)
                core_.ClockSet(serial, e.ptsUs, SteadyNowUs(), MediaClock::kNoLimit);
        }
        if (e.serial != serial) {
            core_.frames.Pop();
            continue;
        }
        if (e.frame == nullptr) {
            core_.videoEndedSerial = serial;
            core_.frames.Pop();
            // The sound, if any, has stopped driving the clock past its end.
            core_.ClockUnlimit(SteadyNowUs());
            continue;
        }
        if (untimed) {
            Present(e);
            core_.frames.Pop();
            continue;
        }
        const std::int64_t now = SteadyNowUs();
        const bool firstOfSerial = shownSerial_ != serial;
        const bool audioClock = core_.hasAudio && core_.audioEndedSerial.load() != serial;
        std::int64_t clock = 0;
        if (!core_.ClockGet(now, &clock)) {
            if (!audioClock) {
                core_.ClockSet(serial, e.ptsUs, now, MediaClock::kNoLimit);
            } else if (!firstOfSerial) {
                // The sound has not started yet: hold the picture shown.
                core_.WaitWhilePaused(serial, milliseconds(sync::kMaxWaitSliceMs / 4));
                continue;
            }
            Present(e);  // the first picture shows at once
            core_.frames.Pop();
            continue;
        }
        const std::int64_t diff = e.ptsUs - clock;
        if (diff > std::int64_t{sync::kMaxFrameEarlyMs} * 1000) {
            // A timestamp jump: follow the picture when nothing else drives the clock.
            if (!audioClock)
                core_.ClockSet(serial, e.ptsUs, now, MediaClock::kNoLimit);
        } else if (diff > 1000) {
            std::this_thread::sleep_for(std::chrono::microseconds(
                std::min<std::int64_t>(diff, std::int64_t{sync::kMaxWaitSliceMs} * 1000)));
            continue;
        } else if (diff < -std::int64_t{sync::kMaxFrameLateMs} * 1000 && !firstOfSerial &&
                   core_.frames.Count() > 1) {
            core_.CountFrame(false);
            core_.frames.Pop();
            continue;
        }
        Present(e);
        core_.frames.Pop();
    }
}

}  // namespace zavo
