#include "AudioPipeline.h"

#include <algorithm>
#include <chrono>

#include "Decoder.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

namespace zavo {

AudioPipeline::AudioPipeline(SessionCore& core) : core_(core) {}

AudioPipeline::~AudioPipeline() {
    Join();
    swr_free(&swr_);
}

void AudioPipeline::Start(std::shared_ptr<void> keepAlive) {
    thread_ = std::thread([this, keepAlive] { Loop(); });
}

void AudioPipeline::Join() {
    if (!thread_.joinable())
        return;
    if (thread_.get_id() == std::this_thread::get_id()) {
        thread_.detach();
    } else {
        thread_.join();
    }
}

bool AudioPipeline::ConfigureResampler(const AVFrame* f) {
    const int channels = f->ch_layout.nb_channels;
    const std::uint64_t mask =
        f->ch_layout.order == AV_CHANNEL_ORDER_NATIVE ? f->ch_layout.u.mask : 0;
    if (swr_ != nullptr && f->sample_rate == swrRate_ && f->format == swrFormat_ &&
        channels == swrChannels_ && mask == swrLayoutMask_) {
        return true;
    }
    swr_free(&swr_);
    if (channels <= 0 || f->sample_rate <= 0)
        return false;
    // The first frame fixes the sound format of the whole start (the sound
    // device was opened with it); a stream that changes its rate or channels
    // later, between programmes, is resampled to it.
    if (outRate_ == 0) {
        outChannels_ = OutputChannels(channels);
        outRate_ = f->sample_rate;
    }
    AVChannelLayout out{};
    av_channel_layout_default(&out, outChannels_);
    AVChannelLayout in{};
    if (f->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
        av_channel_layout_default(&in, channels);
    } else {
        av_channel_layout_copy(&in, &f->ch_layout);
    }
    const int rc =
        swr_alloc_set_opts2(&swr_, &out, AV_SAMPLE_FMT_S16, outRate_, &in,
                            static_cast<AVSampleFormat>(f->format), f->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&in);
    av_channel_layout_uninit(&out);
    if (rc < 0 || swr_init(swr_) < 0) {
        swr_free(&swr_);
        return false;
    }
    swrRate_ = f->sample_rate;
    swrFormat_ = f->format;
    swrChannels_ = channels;
    swrLayoutMask_ = mask;
    core_.audioChannels = outChannels_;
    core_.audioRate = outRate_;
    core_.audioFormatFixed = true;
    return true;
}

void AudioPipeline::WaitForRefill(int serial) {
    // Ran dry in the middle of the stream: wait for a cushion before going on,
    // and let the clock stand while nothing is heard.
    // Packets without durations never add up to a cushion: once the reader
    // stops for space, what is queued is all there will be.
    core_.starving = true;
    while (!core_.audioPackets.WaitFillFor(sync::kRebufferUs,
                                           std::chrono::milliseconds(sync::kMaxWaitSliceMs))) {
        if (core_.readerFull || serial != core_.Serial())
            break;
    }
    core_.starving = false;
}

bool AudioPipeline::Deliver(AVFrame* f, std::int64_t us, int serial) {
    if (!ConfigureResampler(f))
        return true;  // undecodable layout: skip the frame
    const int outSamples = swr_get_out_samples(swr_, f->nb_samples);
    const std::size_t need = static_cast<std::size_t>(outSamples) * outChannels_ * 2;
    if (pcm_.size() < need)
        pcm_.resize(need);
    std::uint8_t* out[1] = {pcm_.data()};
    const int got = swr_convert(swr_, out, outSamples,
                                const_cast<const std::uint8_t**>(f->extended_data), f->nb_samples);
    if (got <= 0)
        return true;
    const int bytes = got * outChannels_ * 2;
    const std::int64_t endUs = us + std::int64_t{got} * 1000000 / outRate_;
    while (core_.Paused() && !core_.aborted) {
        if (serial != core_.Serial())
            return true;
        core_.WaitWhilePaused(serial, std::chrono::milliseconds(50));
        paceStartUs_ = -1;  // the pause does not count as sound delivered
    }
    if (core_.aborted)
        return false;
    if (!core_.BeginDelivery(SessionCore::Output::kAudio, serial))
        return true;
    // Playing from the first block on: the client opens its sound output
    // when it sees state 5 in this callback.
    core_.MarkDelivered();
    if (core_.callbacks.audio != nullptr) {
        core_.callbacks.audio(pcm_.data(), bytes, core_.callbacks.audioCtx);
    }
    core_.EndDelivery(SessionCore::Output::kAudio);
    core_.CountAudio(bytes);
    core_.lastAudioUs = endUs;
    deliveredInSerial_ = true;
    if (!core_.options.untimed) {
        const int delayMs = core_.options.audioDelayMs != nullptr
                                ? core_.options.audioDelayMs(core_.options.audioDelayCtx)
                                : 0;
        // What is heard now is the end of this block less what still waits
        // in the device; the clock may not run past what was delivered.
        core_.ClockSet(serial, endUs - std::int64_t{delayMs} * 1000, SteadyNowUs(), endUs);
    }
    if (!core_.options.untimed)
        return Pace(endUs - us, serial);
    return true;
}

bool AudioPipeline::Pace(std::int64_t blockUs, int serial) {
    const std::int64_t now = SteadyNowUs();
    if (paceStartUs_ < 0 || paceStartUs_ + pacedUs_ < now) {
        // Started, resumed or ran dry: real time counts from here.
        paceStartUs_ = now;
        pacedUs_ = 0;
    }
    pacedUs_ += blockUs;
    const std::int64_t lead = paceStartUs_ + pacedUs_ - now;
    if (lead <= sync::kMaxSoundLeadUs)
        return true;
    std::int64_t wait = lead - sync::kMaxSoundLeadUs;
    while (wait > 0 && !core_.aborted && serial == core_.Serial() && !core_.Paused()) {
        const std::int64_t slice = std::min<std::int64_t>(wait, 20'000);
        std::this_thread::sleep_for(std::chrono::microseconds(slice));
        wait -= slice;
    }
    return !core_.aborted;
}

void AudioPipeline::Loop() {
    Decoder dec(core_, SessionCore::Output::kAudio);
    AVFrame* frame = av_frame_alloc();
    PacketQueue::Entry e;
    while (!core_.aborted) {
        const int serial = core_.Serial();
        if (serial != lastSerial_) {
            lastSerial_ = serial;
            deliveredInSerial_ = false;
            paceStartUs_ = -1;
        }
        if (deliveredInSerial_ && core_.audioPackets.Count() == 0 && !core_.Paused() &&
            core_.audioEndedSerial.load() != serial) {
            WaitForRefill(serial);
        }
        if (!core_.audioPackets.Get(&e))
            break;
        AVPacket* pkt = e.packet;
        if (e.serial != core_.Serial() || !dec.Follow(e)) {
            if (pkt == nullptr && e.serial == core_.Serial())
                core_.audioEndedSerial = e.serial;
            av_packet_free(&pkt);
            continue;
        }
        AVCodecContext* ctx = dec.Context();
        const bool draining = pkt == nullptr;
        int rc = avcodec_send_packet(ctx, pkt);  // a null packet drains the decoder
        av_packet_free(&pkt);
        if (rc < 0 && rc != AVERROR(EAGAIN) && rc != AVERROR_EOF && !draining)
            continue;  // corrupt packet
        bool alive = true;
        int drainErrors = 0;
        while (alive && !core_.aborted) {
            rc = avcodec_receive_frame(ctx, frame);
            if (rc < 0) {
                // At the end: past broken frames to the last one, bounded;
                // the end is marked whatever the decoder says.
                if (draining && rc != AVERROR_EOF && ++drainErrors < sync::kMaxDrainErrors)
                    continue;
                break;
            }
            core_.decodedAny = true;
            const std::int64_t us = dec.FrameUs(frame);
            const std::int64_t at = us == INT64_MIN ? core_.lastAudioUs.load() : us;
            const std::int64_t endUs =
                at + std::int64_t{frame->nb_samples} * 1000000 / std::max(1, frame->sample_rate);
            if (!core_.BeforeSeekTarget(dec.Serial(), endUs)) {
                alive = Deliver(frame, at, dec.Serial());
            }
            av_frame_unref(frame);
        }
        if (draining) {
            avcodec_flush_buffers(ctx);
            if (dec.Serial() == core_.Serial()) {
                core_.audioEndedSerial = dec.Serial();
                core_.ClockUnlimit(SteadyNowUs());
            }
        }
    }
    av_frame_free(&frame);
}

}  // namespace zavo
