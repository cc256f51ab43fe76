/*
 * Runs one playback from opening to teardown on a single reader thread. ReadLoop opens the source,
 * picks the streams, starts the pipelines and then moves packets from the demuxer into the two
 * queues of core_, waiting while they are full. Other threads talk to it through atomics and
 * through the seek request and cache pointer guarded by mutex_; the demuxer itself belongs to the
 * reader. Each queued packet carries a serial, raised by a seek or a reconnect, and a parameter
 * generation. Teardown has a fixed order: abort, wake, join, and only then close the input.
 */
#include "MediaSession.h"

#include <algorithm>
#include <string>

#include "DebugLog.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/mem.h>
}

namespace zavo {

namespace {

constexpr int kCustomIoBytes = 64 * 1024;
// Speed of a plain network source is the bytes read over this period.
constexpr std::int64_t kSpeedPeriodUs = 500'000;

// Answers that end a live stream for good: 404, 403 and the grouped other 4xx code. Server errors
// and plain network failures are not among them, so Reconnect goes on trying after those.
bool SourceGone(int err) {
    return err == AVERROR_HTTP_NOT_FOUND || err == AVERROR_HTTP_OTHER_4XX ||
           err == AVERROR_HTTP_FORBIDDEN;
}

}  // namespace

MediaSession::MediaSession(std::string url, bool cacheHttp, SessionCallbacks callbacks,
                           PlayerOptions options)
    : url_(std::move(url)), cacheHttp_(cacheHttp), core_(callbacks, options) {
    auto wake = [this] { readerCv_.notify_all(); };
    core_.videoPackets.SetOnPop(wake);
    core_.audioPackets.SetOnPop(wake);
}

// Stop comes first because the reader uses ic_ until it ends. The last reference may be the one
// the reader thread holds, in which case this runs on that thread.
MediaSession::~MediaSession() {
    Stop();
    CloseInput();
}

void MediaSession::UseMemory(const std::uint8_t* data, std::size_t size) {
    memory_ = std::make_unique<MemoryInput>(data, size);
}

void MediaSession::Start() {
    // The lambda holds its own reference, so the session outlives the reader even when the owner
    // lets go of it in the meantime.
    auto self = shared_from_this();
    reader_ = std::thread([this, self] { ReadLoop(); });
}

void MediaSession::Stop() {
    core_.Abort();
    {
        // The abort comes before the lock and the notify inside it: a waiter has then either seen
        // the flag or is already asleep and gets the wake-up. The same lock keeps cache_ from
        // being swapped out while it is aborted here.
        std::lock_guard<std::mutex> lock(mutex_);
        if (cache_)
            cache_->Abort();
        readerCv_.notify_all();
    }
    if (reader_.joinable()) {
        // Stop can be reached from a callback on the reader thread, such as the format callback. A
        // thread cannot join itself, so it is detached and leaves ReadLoop through the abort
        // checks.
        if (reader_.get_id() == std::this_thread::get_id()) {
            reader_.detach();
        } else {
            reader_.join();
        }
    }
    video_.Join();
    audio_.Join();
}

// Decides by the address alone: a scheme with "://" counts as network, a plain path or anything
// starting with "file:" does not. With memory input the address is only a label, so it is not
// looked at.
bool MediaSession::IsNetwork() const {
    if (memory_)
        return false;
    return url_.find("://") != std::string::npos && url_.rfind("file:", 0) != 0;
}

// FFmpeg polls this during blocking calls, and a nonzero result makes the call give up. Deadline 0
// means no time limit; an abort breaks the call either way.
int MediaSession::Interrupt(void* opaque) {
    auto* self = static_cast<MediaSession*>(opaque);
    if (self->core_.aborted)
        return 1;
    const std::int64_t d = self->deadline_.load();
    return d != 0 && SteadyNowUs() > d ? 1 : 0;
}

void MediaSession::CloseInput() {
    // The demuxer goes first, since it may still use the custom I/O context, which in turn reads
    // from the cache. Closing leaves a custom context alone, so it is freed by hand, with the
    // buffer taken from its field because FFmpeg may have replaced the one first allocated.
    // Calling this with nothing open does no harm.
    avformat_close_input(&ic_);
    if (customIo_ != nullptr) {
        av_freep(&customIo_->buffer);
        avio_context_free(&customIo_);
    }
    // Declared outside the locked block so that the cache is destroyed after mutex_ is released;
    // its destruction then does not hold up Stop or the getters.
    std::unique_ptr<HttpCache> cache;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        cache.swap(cache_);
    }
    usingCache_ = false;
}

bool MediaSession::OpenInput(bool first) {
    const bool net = IsNetwork();
    const PlayerOptions& o = core_.options;
    // Reconnects happen only for live sources, so they skip the cache and go straight to the
    // direct open.
    if (cacheHttp_ && (first || !live_)) {
        HttpCache::Options co;
        co.openTimeoutMs = o.openTimeoutMs;
        co.stallTimeoutMs = o.stallTimeoutMs;
        co.retryDelayMs = o.reconnectDelayMs;
        co.retryMaxDelayMs = o.reconnectMaxDelayMs;
        auto cache = std::make_unique<HttpCache>(url_, co);
        HttpCache* c = cache.get();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Checked under the lock that Stop takes after aborting: either the flag is seen here,
            // or Stop finds cache_ set and aborts it. Without this a cache created during Stop
            // could keep the join waiting.
            if (core_.aborted)
                return false;
            cache_ = std::move(cache);
        }
        // Runs without the lock, through the raw pointer, so that Stop can reach the cache and
        // abort it while this blocks.
        if (!c->Open()) {
            lastOpenError_ = c->NotFound() ? AVERROR_HTTP_NOT_FOUND : AVERROR(EIO);
            CloseInput();
            return false;
        }
        if (c->GetFigures().total > 0) {
            usingCache_ = true;
        } else {
            // No length: a live stream, read directly and reconnected when dropped.
            CloseInput();
        }
    }
    ic_ = avformat_alloc_context();
    if (ic_ == nullptr)
        return false;
    ic_->interrupt_callback = AVIOInterruptCB{&MediaSession::Interrupt, this};
    AVDictionary* opts = nullptr;
    if (net) {
        ic_->probesize = sync::kNetworkProbeBytes;
        ic_->max_analyze_duration = sync::kNetworkProbeUs;
    }
    if (net && !usingCache_) {
        // The option is in microseconds, so 8000 ms becomes 8000000. FFmpeg's own reconnecting is
        // turned off, so a drop comes back as a read error and ReadLoop decides what to do.
        av_dict_set(&opts, "rw_timeout",
                    std::to_string(std::int64_t{o.stallTimeoutMs} * 1000).c_str(), 0);
        av_dict_set(&opts, "reconnect", "0", 0);
    }
    if (usingCache_ || memory_) {
        auto* buffer = static_cast<unsigned char*>(av_malloc(kCustomIoBytes));
        customIo_ =
            memory_
                ? avio_alloc_context(buffer, kCustomIoBytes, 0, memory_.get(),
                                     &MemoryInput::ReadPacket, nullptr, &MemoryInput::SeekPacket)
                : avio_alloc_context(buffer, kCustomIoBytes, 0, cache_.get(),
                                     &HttpCache::ReadPacket, nullptr, &HttpCache::SeekPacket);
        // The buffer passes to the context only on success, so here it is still ours to free. The
        // cache may remain set; the callers run CloseInput after a false result.
        if (customIo_ == nullptr) {
            av_free(buffer);
            avformat_free_context(ic_);
            ic_ = nullptr;
            return false;
        }
        ic_->pb = customIo_;
        ic_->flags |= AVFMT_FLAG_CUSTOM_IO;
    }
    // One deadline covers both the open and the stream probing below; it is cleared afterwards so
    // that it cannot interrupt a later call.
    deadline_ = net ? SteadyNowUs() + std::int64_t{o.openTimeoutMs} * 1000 : 0;
    // On failure FFmpeg frees the context and sets ic_ to null, but not the custom I/O, which
    // CloseInput releases. The dictionary keeps the options nobody consumed and is freed in both
    // cases.
    int rc = avformat_open_input(&ic_, memory_ ? "" : url_.c_str(), nullptr, &opts);
    av_dict_free(&opts);
    if (rc >= 0)
        rc = avformat_find_stream_info(ic_, nullptr);
    deadline_ = 0;
    if (rc < 0) {
        lastOpenError_ = rc;
        DebugLog("open %s failed: %d", LogUrl(url_.c_str()).c_str(), rc);
        CloseInput();
        return false;
    }
    DebugLog("opened %s (%s)", LogUrl(url_.c_str()).c_str(), usingCache_ ? "cached" : "direct");
    return true;
}

// The choices made on the first open (which streams are used, the pixel format, live or not, the
// duration) stay for the whole session. A reconnect only looks up the stream indices and
// parameters again, and fails if none of the chosen kinds is left.
bool MediaSession::SetUpStreams(bool first) {
    const SessionCallbacks& cb = core_.callbacks;
    const int v = av_find_best_stream(ic_, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const int a = av_find_best_stream(ic_, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (first) {
        deliverVideo_ = false;
        if (v >= 0 && (cb.video != nullptr || cb.picture != nullptr)) {
            // Asked once, and only when there is video and a callback to receive it. An answer
            // other than the two layouts, kPixelNone included, turns picture delivery off; if
            // sound is played, the video is then not decoded at all unless decodeOnly is set.
            const std::uint32_t answer =
                cb.format != nullptr ? cb.format(kPixelRgb24, cb.formatCtx) : kPixelRgb24;
            deliverVideo_ = answer == kPixelRgb24 || answer == kPixelRgb32;
            pixelFormat_ = answer == kPixelRgb32 ? kPixelRgb32 : kPixelRgb24;
        }
        const bool decodeOnly = core_.options.decodeOnly && v >= 0;
        const bool audio = a >= 0 && cb.audio != nullptr;
        // Pictures nobody wants are still decoded when they are all there is,
        // so that the stream has a clock and an end.
        core_.hasVideo = v >= 0 && (deliverVideo_ || !audio || decodeOnly);
        if (decodeOnly)
            deliverVideo_ = false;
        core_.hasAudio = audio;
        if (!core_.hasVideo && !core_.hasAudio)
            return false;
        const std::int64_t d = ic_->duration;
        // Only a network source is live: a local file without a known length
        // (a raw stream, a damaged index) is played once to its end, and so
        // is a network file whose size the server gave (a live stream has
        // none), even when its playing time is unknown.
        const bool known = d != AV_NOPTS_VALUE && d > 0;
        const bool sized = usingCache_ || (ic_->pb != nullptr && avio_size(ic_->pb) > 0);
        live_ = IsNetwork() && !known && !sized;
        durationUs_ = known ? d : 0;
    }
    videoIndex_ = core_.hasVideo ? v : -1;
    audioIndex_ = core_.hasAudio ? a : -1;
    if (videoIndex_ < 0 && audioIndex_ < 0)
        return false;
    const std::int64_t start = ic_->start_time != AV_NOPTS_VALUE ? ic_->start_time : 0;
    // Gives null for an unused stream and also when the parameters cannot be copied. The copy lets
    // the decoders work without touching ic_, which the reader may close or replace at any time.
    auto params = [&](int index, PacketQueue& q) -> std::shared_ptr<const StreamParams> {
        if (index < 0)
            return nullptr;
        auto sp = std::make_shared<StreamParams>();
        AVStream* st = ic_->streams[index];
        if (sp->par == nullptr || avcodec_parameters_copy(sp->par, st->codecpar) < 0)
            return nullptr;
        sp->timeBase = st->time_base;
        sp->startUs = start;
        if (st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            sp->frameRate = av_guess_frame_rate(ic_, st, nullptr);
        q.SetTimeBase(st->time_base.num, st->time_base.den);
        return sp;
    };
    // Packets of the other streams are dropped inside the demuxer and never reach ReadLoop.
    for (unsigned i = 0; i < ic_->nb_streams; ++i) {
        const int idx = static_cast<int>(i);
        ic_->streams[i]->discard =
            idx == videoIndex_ || idx == audioIndex_ ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    }
    auto vp = params(videoIndex_, core_.videoPackets);
    auto ap = params(audioIndex_, core_.audioPackets);
    // Once the sound format is fixed, a reconnect that brings another rate or channel count leaves
    // the published values as they are.
    if (ap && !core_.audioFormatFixed) {
        core_.audioChannels = AudioPipeline::OutputChannels(ap->par->ch_layout.nb_channels);
        core_.audioRate = ap->par->sample_rate;
    }
    core_.SetParams(vp, ap);
    return true;
}

bool MediaSession::QueuesFull() const {
    const PacketQueue& v = core_.videoPackets;
    const PacketQueue& a = core_.audioPackets;
    const bool useV = videoIndex_ >= 0, useA = audioIndex_ >= 0;
    auto enough = [](const PacketQueue& q) {
        if (q.HasEnd() || q.Count() >= sync::kQueueMaxPackets)
            return true;
        return q.DurationUs() >= sync::kQueueFullUs && q.Count() >= sync::kQueueFullPackets;
    };
    // The byte limit is ignored while a stream in use has nothing queued. In a badly interleaved
    // file its next packet may lie behind a lot of data of the other stream, and stopping there
    // would starve one pipeline while the other queue stays full.
    const bool anyEmpty = (useV && v.Count() == 0) || (useA && a.Count() == 0);
    if (v.Bytes() + a.Bytes() > sync::kQueueMaxBytes && !anyEmpty)
        return true;
    // Each stream in use must have enough by itself: both the duration and the packet count, or
    // the packet maximum, or its end marker.
    return (!useV || enough(v)) && (!useA || enough(a));
}

void MediaSession::WaitReader(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Ends early only for an abort or a pending seek; otherwise the timeout brings ReadLoop back
    // to test the queues again.
    readerCv_.wait_for(lock, timeout, [&] { return core_.aborted || seekPending_; });
}

void MediaSession::SampleSpeed() {
    if (usingCache_ || !IsNetwork() || ic_ == nullptr || ic_->pb == nullptr)
        return;
    const std::int64_t now = SteadyNowUs();
    // The first call only sets the starting point. Later, 256000 bytes over 0.5 s give 250 KB /
    // 0.5 s = 500 KB/s.
    if (speedAt_ == 0) {
        speedAt_ = now;
        speedBytes_ = ic_->pb->bytes_read;
        return;
    }
    if (now - speedAt_ < kSpeedPeriodUs)
        return;
    const std::int64_t bytes = ic_->pb->bytes_read;
    speedKBps_ = static_cast<float>(static_cast<double>(bytes - speedBytes_) / 1024.0 /
                                    (static_cast<double>(now - speedAt_) / 1e6));
    speedAt_ = now;
    speedBytes_ = bytes;
}

void MediaSession::HandleSeek() {
    int serial = 0;
    std::int64_t us = 0;
    bool edge = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!seekPending_)
            return;
        // The request is copied and cleared under the lock, and the slow seek runs without it. A
        // Seek that arrives meanwhile sets the flag again and is handled on the next pass.
        seekPending_ = false;
        serial = seekSerial_;
        us = seekUs_;
        edge = seekToEdge_;
    }
    // From here on packets carry the new serial. Those read between the Seek call and this point
    // went in with the old one and are flushed below.
    readSerial_ = serial;
    core_.videoPackets.Flush();
    core_.audioPackets.Flush();
    eof_ = false;
    if (live_ || edge) {
        // The packets read from here on are the live edge; pictures start at
        // the next key frame.
        needKeyframe_ = videoIndex_ >= 0;
        return;
    }
    // Callers count from zero while the demuxer counts from the container's start time: a seek to
    // 5000000 in a file starting at 1400000 asks for 6400000.
    const std::int64_t start = ic_->start_time != AV_NOPTS_VALUE ? ic_->start_time : 0;
    const std::int64_t ts = us + start;
    deadline_ = IsNetwork() ? SteadyNowUs() + std::int64_t{core_.options.openTimeoutMs} * 1000 : 0;
    // The target is also the upper bound, so the demuxer lands at or before it. Stream -1 makes
    // the unit microseconds. Since the landing point can be early, the exact position goes to the
    // core together with its serial.
    int rc = avformat_seek_file(ic_, -1, INT64_MIN, ts, ts, 0);
    if (rc < 0)
        rc = av_seek_frame(ic_, -1, ts, AVSEEK_FLAG_BACKWARD);
    deadline_ = 0;
    core_.SetSeekTarget(serial, us);
}

bool MediaSession::Reconnect() {
    const PlayerOptions& o = core_.options;
    core_.reconnecting = true;
    CloseInput();
    int delay = std::max(0, o.reconnectDelayMs);
    // Picks up the backoff where earlier attempts left it: with 250 ms and two attempts used the
    // wait is 1000 ms. With the defaults the waits run 250, 500, 1000, 2000 and 4000 ms.
    for (int i = 0; i < reconnectsUsed_; ++i) delay = std::min(delay * 2, o.reconnectMaxDelayMs);
    while (reconnectsUsed_ < o.reconnectAttempts && !core_.aborted) {
        ++reconnectsUsed_;
        DebugLog("reconnect %d of %d in %d ms", reconnectsUsed_, o.reconnectAttempts, delay);
        {
            std::unique_lock<std::mutex> lock(mutex_);
            readerCv_.wait_for(lock, std::chrono::milliseconds(delay),
                               [&] { return core_.aborted.load(); });
        }
        delay = std::min(delay * 2, o.reconnectMaxDelayMs);
        if (core_.aborted)
            break;
        if (OpenInput(false) && SetUpStreams(false)) {
            // The reopened stream may have unrelated timestamps, so it gets a new serial and an
            // unset clock, and what was queued from the old connection is dropped.
            readSerial_ = core_.BumpSerial();
            core_.ClockReset();
            core_.videoPackets.Flush();
            core_.audioPackets.Flush();
            eof_ = false;
            needKeyframe_ = videoIndex_ >= 0;
            // reconnectsUsed_ is deliberately left alone: only a run of healthy packets in
            // ReadLoop clears it, so a stream that drops right after each reconnect still runs out
            // of attempts.
            healthyPackets_ = 0;
            core_.reconnecting = false;
            return true;
        }
        CloseInput();
        if (SourceGone(lastOpenError_)) {
            // The server is there and says the stream is over.
            core_.endScreen = true;
            core_.reconnecting = false;
            return false;
        }
    }
    if (!core_.aborted)
        core_.failed = true;
    core_.reconnecting = false;
    return false;
}

void MediaSession::ReadLoop() {
    if (!OpenInput(true) || !SetUpStreams(true)) {
        if (!core_.aborted)
            core_.failed = true;
        CloseInput();
        return;
    }
    // Set after SetUpStreams has stored live_ and the duration, because Seek relies on both once
    // it sees this flag.
    opened_ = true;
    // Joining a live stream mid-way: pictures start at a key frame, not with
    // the grey smear of references the decoder never saw.
    needKeyframe_ = live_ && videoIndex_ >= 0;
    if (core_.aborted) {
        // Stopped from the format callback: start nothing.
        CloseInput();
        return;
    }
    if (core_.hasVideo)
        video_.Start(deliverVideo_, pixelFormat_, shared_from_this());
    if (core_.hasAudio)
        audio_.Start(shared_from_this());
    pipelinesStarted_ = true;
    const bool net = IsNetwork();
    while (!core_.aborted) {
        HandleSeek();
        // A paused live stream is still read, without the full-queue test; trimming bounds the
        // queues and keeps the newest packets. A paused on-demand source simply stops at full
        // queues.
        if (live_ && core_.Paused()) {
            core_.videoPackets.TrimTo(sync::kLivePausedKeepUs);
            core_.audioPackets.TrimTo(sync::kLivePausedKeepUs);
        } else if (eof_) {
            // The loop outlives the end of the source so that a later seek back can still be
            // served.
            WaitReader(std::chrono::milliseconds(50));
            continue;
        } else if (QueuesFull()) {
            core_.readerFull = true;
            WaitReader(std::chrono::milliseconds(10));
            continue;
        }
        core_.readerFull = false;
        AVPacket* pkt = av_packet_alloc();
        if (pkt == nullptr)
            break;
        deadline_ = net ? SteadyNowUs() + std::int64_t{core_.options.stallTimeoutMs} * 1000 : 0;
        int rc = av_read_frame(ic_, pkt);
        deadline_ = 0;
        // With maxPackets 100 the 101st packet is read, thrown away and turned into an end of
        // file.
        if (rc >= 0 && core_.options.maxPackets > 0 && ++packetsRead_ > core_.options.maxPackets) {
            av_packet_unref(pkt);
            rc = AVERROR_EOF;  // the bound: what was read so far is the whole source
        }
        SampleSpeed();
        if (rc < 0) {
            av_packet_free(&pkt);
            if (core_.aborted)
                break;
            DebugLog("read ended: %d (live %d)", rc, live_ ? 1 : 0);
            if (live_) {
                if (!Reconnect())
                    break;
                continue;
            }
            // Some demuxers report a plain end of file when the read below them failed, so the I/O
            // context and the cache are asked too. For a local source any read error counts as the
            // end.
            const bool ioError =
                ic_->pb != nullptr && ic_->pb->error < 0 && ic_->pb->error != AVERROR_EOF;
            const bool cacheFailed = usingCache_ && cache_ && cache_->Failed();
            if (net && (cacheFailed || ioError || rc != AVERROR_EOF)) {
                // An on-demand source that broke off: a failure, not an end,
                // so that the viewer can retry from the same position.
                core_.failed = true;
                break;
            }
            const int gen = core_.ParamsGen();
            // A null packet marks the end of the stream. It carries the current serial like other
            // packets, so an end queued before a seek can be told from one after it.
            if (videoIndex_ >= 0)
                core_.videoPackets.Put(nullptr, readSerial_, gen);
            if (audioIndex_ >= 0)
                core_.audioPackets.Put(nullptr, readSerial_, gen);
            eof_ = true;
            continue;
        }
        if (++healthyPackets_ >= sync::kReconnectHealthyPackets)
            reconnectsUsed_ = 0;
        const int gen = core_.ParamsGen();
        if (pkt->stream_index == videoIndex_) {
            // Only video is held back until a key frame; audio packets go on being queued
            // meanwhile.
            if (needKeyframe_ && (pkt->flags & AV_PKT_FLAG_KEY) == 0) {
                av_packet_free(&pkt);
                continue;
            }
            needKeyframe_ = false;
            AVStream* st = ic_->streams[videoIndex_];
            // CacheMs reports this as the read-ahead position. Video sets it when present, audio
            // only without video. A pts of 180000 in 1/90000 units is 2000000 µs; with a start
            // time of 1400000 that leaves 600000.
            if (pkt->pts != AV_NOPTS_VALUE) {
                const std::int64_t start = ic_->start_time != AV_NOPTS_VALUE ? ic_->start_time : 0;
                queuedEndUs_ =
                    av_rescale_q(pkt->pts, st->time_base, AVRational{1, 1000000}) - start;
            }
            core_.videoPackets.Put(pkt, readSerial_, gen);
        } else if (pkt->stream_index == audioIndex_) {
            if (videoIndex_ < 0 && pkt->pts != AV_NOPTS_VALUE) {
                AVStream* st = ic_->streams[audioIndex_];
                const std::int64_t start = ic_->start_time != AV_NOPTS_VALUE ? ic_->start_time : 0;
                queuedEndUs_ =
                    av_rescale_q(pkt->pts, st->time_base, AVRational{1, 1000000}) - start;
            }
            core_.audioPackets.Put(pkt, readSerial_, gen);
        } else {
            av_packet_free(&pkt);
        }
    }
    // Closes only the input; packets already queued stay with the pipelines.
    CloseInput();
}

void MediaSession::Pause(bool paused) {
    core_.SetPaused(paused);
}

void MediaSession::Seek(int ms) {
    if (core_.failed || core_.endScreen)
        return;
    const bool edge = ms < 0;
    // Positions mean nothing on a live stream, the live edge nothing on a
    // file; before the source is open a position waits for it and the edge
    // is where the stream starts anyway.
    if (edge && (!opened_ || !live_))
        return;
    if (!edge && opened_ && live_)
        return;
    std::int64_t us = edge ? 0 : std::int64_t{ms} * 1000;
    const std::int64_t d = durationUs_.load();
    if (!edge && d > 0)
        us = std::min(us, d);
    // The serial is raised here on the calling thread, so packets already queued are out of date
    // at once, before the reader gets to the request.
    const int serial = core_.BumpSerial();
    core_.ClockReset();
    core_.seeking = true;
    core_.starving = false;
    std::lock_guard<std::mutex> lock(mutex_);
    // There is one request slot: a second seek before the reader wakes replaces the first, and
    // only the latest position is carried out.
    seekPending_ = true;
    seekSerial_ = serial;
    seekUs_ = us;
    seekToEdge_ = edge;
    seekShownUs_ = us;
    readerCv_.notify_all();
}

void MediaSession::SetColor(int brightness, int contrast, int saturation) {
    video_.SetColor(brightness, contrast, saturation);
}

int MediaSession::DurationMs() const {
    return live_ ? 0 : static_cast<int>(durationUs_.load() / 1000);
}

int MediaSession::CurrentMs() const {
    std::int64_t us = 0;
    const std::int64_t d = durationUs_.load();
    // The requested position is shown while a seek is under way, so the display does not jump back
    // to the old one. After that come the duration at the end, then the clock, and the last
    // decoded times when there is no clock to ask.
    if (core_.seeking) {
        std::lock_guard<std::mutex> lock(mutex_);
        us = seekShownUs_;
    } else if (core_.Ended() && !core_.opening && d > 0) {
        us = d;
    } else if (core_.options.untimed || !core_.ClockGet(SteadyNowUs(), &us)) {
        us = core_.hasVideo ? core_.lastVideoUs.load() : core_.lastAudioUs.load();
    }
    if (d > 0)
        us = std::min(us, d);
    return static_cast<int>(std::max<std::int64_t>(0, us) / 1000);
}

int MediaSession::CacheMs() const {
    const std::int64_t d = durationUs_.load();
    std::int64_t us = queuedEndUs_.load();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (cache_ && usingCache_) {
            const HttpCache::Figures f = cache_->GetFigures();
            if (f.total > 0 && d > 0) {
                // An estimate that assumes an even bitrate: 25 MB of 100 MB in a 60 s file gives
                // 15 s. The larger of this and the queued position is used.
                us = std::max(us, static_cast<std::int64_t>(static_cast<double>(d) *
                                                            static_cast<double>(f.contiguousEnd) /
                                                            static_cast<double>(f.total)));
            }
        }
    }
    if (core_.videoPackets.HasEnd() || core_.audioPackets.HasEnd() || core_.Ended())
        us = d;
    if (d > 0)
        us = std::min(us, d);
    // Never less than the current position. CurrentMs may lock mutex_ itself, so the lock above
    // has to be released by now.
    return std::max(CurrentMs(), static_cast<int>(std::max<std::int64_t>(0, us) / 1000));
}

void MediaSession::CacheInfo(float* speed, int* loaded, int* total) const {
    // Without the cache, sizes stay 0 and the speed is the one SampleSpeed measured, or -1 before
    // its first result. Each output pointer may be null.
    float s = speedKBps_.load();
    int l = 0, t = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (cache_ && usingCache_) {
            const HttpCache::Figures f = cache_->GetFigures();
            s = static_cast<float>(f.speedKBps);
            l = static_cast<int>(f.loaded / 1024);
            t = static_cast<int>(f.total / 1024);
        }
    }
    if (speed != nullptr)
        *speed = s;
    if (loaded != nullptr)
        *loaded = l;
    if (total != nullptr)
        *total = t;
}

AudioInfo MediaSession::GetAudioInfo() const {
    AudioInfo info;
    // The record stays all zero until the rate is known, so a caller can tell that there is no
    // sound format yet.
    if (core_.hasAudio && core_.audioRate > 0) {
        info.bitsPerSample = 16;
        info.channels = core_.audioChannels;
        info.sampleRate = core_.audioRate;
    }
    return info;
}

}  // namespace zavo
