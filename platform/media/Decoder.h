// One FFmpeg decoder following the session's stream parameters: opened from
// the parameters of a packet's generation, flushed when the serial changes.
#pragma once

#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "SessionCore.h"

namespace zavo {

class Decoder {
public:
    Decoder(SessionCore& core, SessionCore::Output kind);
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // Makes the decoder ready for a packet of this entry: reopens it when the
    // parameters changed, flushes it when the serial changed. False when no
    // decoder can be opened for the stream.
    bool Follow(const PacketQueue::Entry& entry);
    AVCodecContext* Context() const { return ctx_; }
    const StreamParams* Params() const { return params_.get(); }
    int Serial() const { return serial_; }
    // Microseconds from the stream start of a decoded frame, or INT64_MIN.
    std::int64_t FrameUs(const AVFrame* frame) const;
    // As FrameUs; a picture without a time follows the previous one by one
    // frame period (0 for the first one of a generation).
    std::int64_t PictureUs(const AVFrame* frame);

private:
    bool Reopen();

    SessionCore& core_;
    const SessionCore::Output kind_;
    AVCodecContext* ctx_ = nullptr;
    std::shared_ptr<const StreamParams> params_;
    int paramsGen_ = -1;
    int serial_ = -1;
    std::int64_t lastPictureUs_ = INT64_MIN;  // of the current generation
};

}  // namespace zavo
