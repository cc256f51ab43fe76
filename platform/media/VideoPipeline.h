// The video half of a session: a decoder thread that fills the picture queue
// and a presenter thread that hands each picture to the video callback at
// its time on the master clock, drops late ones, and keeps the paused still.
#pragma once

#include <memory>
#include <thread>

#include "SessionCore.h"
#include "VideoConverter.h"

namespace zavo {

class VideoPipeline {
public:
    explicit VideoPipeline(SessionCore& core);
    ~VideoPipeline();
    VideoPipeline(const VideoPipeline&) = delete;
    VideoPipeline& operator=(const VideoPipeline&) = delete;

    // `deliver` false: decode for timing and end detection but convert and
    // deliver nothing (the client wants no pictures). `format`: the layout
    // the format callback chose (kPixelRgb24 or kPixelRgb32).
    // `keepAlive` is held by both threads until they end.
    void Start(bool deliver, std::uint32_t format, std::shared_ptr<void> keepAlive);
    // Joins both threads (the session must be aborted first); a thread that
    // is the caller is detached instead.
    void Join();
    // Colour correction for the following pictures; any thread.
    void SetColor(int brightness, int contrast, int saturation);

private:
    void DecodeLoop();
    void PresentLoop();
    // Converts and delivers one picture of `serial`; false when it could not.
    bool Present(const FrameQueue::Entry& e);
    // Converts one picture at the size the client asks for now; with
    // `intoClient`, into the client's memory when it gives some.
    bool Convert(const AVFrame* frame, bool intoClient = false);
    void SendStill();

    SessionCore& core_;
    bool deliver_ = true;
    std::uint32_t format_ = kPixelRgb24;
    std::thread decoder_;
    std::thread presenter_;

    // Presenter thread only.
    VideoConverter converter_;
    // The picture shown last, kept to convert the paused still from (the
    // converted copy may have been the client's memory).
    AVFrame* shown_ = nullptr;
    int shownSerial_ = -1;  // generation of the last picture shown
    int shownInSerial_ = 0;
    int starvedSerial_ = -1;  // generation that ran dry (pictures only)

    // Written by any thread, read by the presenter before each conversion.
    std::atomic<int> colorGen_{0};
    std::atomic<int> brightness_{0}, contrast_{0}, saturation_{0};
    int appliedColorGen_ = 0;  // presenter thread only
};

}  // namespace zavo
