// zavo-play: the engine harness. Plays a file or address in a window with
// sound, or headless with null outputs (--null), as fast as it decodes
// (--untimed), and prints one JSON line of figures (--report).
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "AvSyncMeter.h"
#include "CPlayer.h"
#include "NullSoundSink.h"
#include "SessionCore.h"

#ifdef ZAVO_PLAY_WINDOW
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include "CRender.h"
#endif
#ifdef ZAVO_PLAY_SOUND
#include "SoundOutput.h"
#endif

namespace {

using Clock = std::chrono::steady_clock;

// Zero in threads, frames and seconds means unset, so a number that atoi, atol or atof cannot read
// acts as if the option were absent.
struct Args {
    std::string url;
    bool untimed = false;
    bool null = false;
    bool report = false;
    bool direct = false;      // Start even for http (no read-ahead cache)
    bool noVideo = false;     // answer the format offer with "no pictures"
    bool decodeOnly = false;  // decode and time pictures, convert none
    int threads = 0;          // decoder threads, 0 for the engine's choice
    long frames = 0;          // stop after this many pictures (0: no limit)
    double seconds = 0;       // stop after this long (0: no limit)
};

void Usage() {
    std::fprintf(stderr,
                 "usage: zavo-play [--null] [--untimed] [--report] [--direct] [--no-video]\n"
                 "                 [--decode-only] [--threads N] [--frames N] [--seconds S]\n"
                 "                 FILE-OR-URL\n"
                 "  --null      no window and no sound device (sound is paced as a card would)\n"
                 "  --untimed   deliver everything as fast as it decodes (with --null)\n"
                 "  --report    print one JSON line of figures at the end\n"
                 "keys in the window: space pause, left/right seek 15 s, q quit\n");
}

// False sends main to Usage and exit code 2. An option that needs a value but stands last, as
// --frames with nothing after it, misses its own branch and is refused by the leading-dash test.
// With several plain arguments the last one becomes the url.
bool Parse(int argc, char** argv, Args* a) {
    for (int i = 1; i < argc; ++i) {
        const std::string s = argv[i];
        if (s == "--untimed")
            a->untimed = true;
        else if (s == "--null")
            a->null = true;
        else if (s == "--report")
            a->report = true;
        else if (s == "--direct")
            a->direct = true;
        else if (s == "--no-video")
            a->noVideo = true;
        else if (s == "--decode-only")
            a->decodeOnly = true;
        else if (s == "--threads" && i + 1 < argc)
            a->threads = std::atoi(argv[++i]);
        else if (s == "--frames" && i + 1 < argc)
            a->frames = std::atol(argv[++i]);
        else if (s == "--seconds" && i + 1 < argc)
            a->seconds = std::atof(argv[++i]);
        else if (!s.empty() && s[0] == '-')
            return false;
        else
            a->url = s;
    }
    if (a->untimed && !a->null)
        return false;
    return !a->url.empty();
}

std::int64_t NowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch())
        .count();
}

// State shared by the engine's callbacks, which get it as their ctx pointer, and by main, which
// polls it. It lives on main's stack and must outlast playback, so main calls Stop before leaving.
struct Harness {
    Args args;
    CPlayer player;
    zavo::NullSoundSink nullSink;
    zavo::AvSyncMeter meter;
    std::atomic<long> pictures{0};
    std::atomic<std::int64_t> firstPictureUs{-1};
    std::atomic<std::int64_t> firstSoundUs{-1};
    std::atomic<bool> soundFailed{false};
    std::int64_t startUs = 0;
#ifdef ZAVO_PLAY_WINDOW
    std::unique_ptr<CRender> render;
    std::mutex renderLock;  // the render lock of the playback window
#endif
#ifdef ZAVO_PLAY_SOUND
    std::unique_ptr<zavo::SoundOutput> sound;
#endif
    int byteRate = 0;
};

void OnVideo(const std::uint8_t** planes, int w, int h, int* strides, void* ctx) {
    auto* hs = static_cast<Harness*>(ctx);
    const std::int64_t now = NowUs();
    std::int64_t unset = -1;
    hs->firstPictureUs.compare_exchange_strong(unset, now);
    hs->pictures.fetch_add(1);
    // Points at the centre pixel, three bytes to a pixel. For 640x360 with a stride of 1920 that
    // is byte 180 * 1920 + 320 * 3 = 346560.
    const std::uint8_t* mid =
        planes[0] + static_cast<std::ptrdiff_t>(h / 2) * strides[0] + (w / 2) * 3;
    // Bright means a channel sum above 384: 200 + 200 + 200 = 600 counts as bright, 16 + 16 + 16 =
    // 48 as dark.
    hs->meter.OnPicture(mid[0] + mid[1] + mid[2] > 3 * 128, now);
#ifdef ZAVO_PLAY_WINDOW
    if (hs->render) {
        std::lock_guard<std::mutex> lock(hs->renderLock);
        if (hs->render->Render(planes[0], w, h, strides[0]) == 0) {
            // Drawing failed: the picture is dropped and the renderer replaced.
            QWidget* host =
                hs->render->Surface() != nullptr ? hs->render->Surface()->parentWidget() : nullptr;
            hs->render = std::make_unique<CRender>(host);
        }
    }
#endif
}

// Meters the chunk, then passes it to the card or the null sink. Write comes last because it may
// wait for room, and in a null run that wait is what paces the caller.
void OnAudio(const std::uint8_t* pcm, int bytes, void* ctx) {
    auto* hs = static_cast<Harness*>(ctx);
    const std::int64_t now = NowUs();
    std::int64_t unset = -1;
    hs->firstSoundUs.compare_exchange_strong(unset, now);
    AudioInfo info;
    hs->player.GetAudioInfo(&info);
    if (info.sampleRate <= 0)
        return;
    // Set before the delay is asked for, since the sink turns bytes into time by this rate. 48000
    // Hz stereo gives 48000 * 2 * 2 = 192000 bytes a second, at which the sink's 24576 bytes last
    // 128 ms.
    if (hs->byteRate == 0) {
        hs->byteRate = info.sampleRate * info.channels * 2;
        hs->nullSink.SetByteRate(hs->byteRate);
    }
    int delayMs = 0;
#ifdef ZAVO_PLAY_SOUND
    // The card is opened from the first chunk with a known format. A failure is remembered so that
    // Open is not tried again for each chunk, and the null sink then keeps the pace.
    if (!hs->args.null && !hs->sound && !hs->soundFailed) {
        auto out = std::make_unique<zavo::SoundOutput>();
        if (out->Open(zavo::PcmFormat{info.channels, info.sampleRate, 16})) {
            hs->sound = std::move(out);
        } else {
            std::fprintf(stderr, "zavo-play: %s; playing without sound\n",
                         out->LastError().c_str());
            hs->soundFailed = true;
        }
    }
    if (hs->sound) {
        delayMs = hs->sound->DelayMs();
    } else
#endif
    {
        delayMs = hs->nullSink.DelayMs();
    }
    // The delay is read before this chunk is queued, so now plus the delay is when its first
    // sample is heard. bytes / 2 counts 16-bit samples over all channels: 4096 bytes are 2048
    // samples, or 1024 stereo frames.
    hs->meter.OnSound(reinterpret_cast<const std::int16_t*>(pcm), bytes / 2, info.channels,
                      info.sampleRate, now, std::int64_t{delayMs} * 1000);
    if (hs->args.untimed)
        return;
#ifdef ZAVO_PLAY_SOUND
    if (hs->sound) {
        hs->sound->Write(pcm, static_cast<std::size_t>(bytes));
        return;
    }
#endif
    hs->nullSink.Write(bytes);
}

std::uint32_t OnFormat(std::uint32_t offer, void* ctx) {
    auto* hs = static_cast<Harness*>(ctx);
    return hs->args.noVideo ? zavo::kPixelNone : offer;
}

// Given to the engine through PlayerOptions. It asks the same output that OnAudio measures, so the
// engine and the meter work from one delay.
int DelayMs(void* ctx) {
    auto* hs = static_cast<Harness*>(ctx);
#ifdef ZAVO_PLAY_SOUND
    if (hs->sound)
        return hs->sound->DelayMs();
#endif
    return hs->nullSink.DelayMs();
}

// Polled in both run modes. The limits count only when above zero, and the seconds run from
// start(), paused time included: 2.5 becomes 2500000 us.
bool Finished(Harness& hs) {
    const int s = hs.player.GetState();
    if (s == kPlayerEnded || s == kPlayerEndScreen || s == kPlayerNotOpen)
        return true;
    if (hs.args.frames > 0 && hs.pictures.load() >= hs.args.frames)
        return true;
    if (hs.args.seconds > 0 &&
        NowUs() - hs.startUs >= static_cast<std::int64_t>(hs.args.seconds * 1e6)) {
        return true;
    }
    return false;
}

void Report(Harness& hs, const zavo::PlaybackStats& stats, int finalState, int mediaMs,
            std::int64_t endUs, std::int64_t processStartUs) {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    const double cpu = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
                       static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
    // Sound stands in when no picture arrived; if neither came, the figure is printed as -1.0.
    std::int64_t first = hs.firstPictureUs.load();
    if (first < 0)
        first = hs.firstSoundUs.load();
    double mean = 0, maxAbs = 0;
    int pairs = 0;
    const bool synced = hs.meter.Offset(&mean, &maxAbs, &pairs);
    // first_frame_ms counts from the start of the process, duration_ms from start(). The strings
    // made by to_string live until the whole printf call ends, so their c_str pointers hold.
    std::printf(
        "{\"first_frame_ms\": %.1f, \"frames\": %lld, \"dropped\": %lld, \"duration_ms\": %.1f, "
        "\"av_offset_ms\": %s, \"av_offset_max_ms\": %s, \"av_pairs\": %d, \"cpu_s\": %.3f, "
        "\"peak_rss_kb\": %ld, \"state\": %d, \"media_ms\": %d}\n",
        first >= 0 ? static_cast<double>(first - processStartUs) / 1000.0 : -1.0,
        static_cast<long long>(stats.framesShown), static_cast<long long>(stats.framesDropped),
        static_cast<double>(endUs - hs.startUs) / 1000.0,
        synced ? std::to_string(mean).c_str() : "null",
        synced ? std::to_string(maxAbs).c_str() : "null", pairs, cpu, ru.ru_maxrss, finalState,
        mediaMs);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const std::int64_t processStartUs = NowUs();
    Harness hs;
    if (!Parse(argc, argv, &hs.args)) {
        Usage();
        return 2;
    }
#ifndef ZAVO_PLAY_WINDOW
    if (!hs.args.null) {
        std::fprintf(stderr, "zavo-play: built without a window; use --null\n");
        return 2;
    }
#endif
    zavo::PlayerOptions options;
    options.untimed = hs.args.untimed;
    options.decodeOnly = hs.args.decodeOnly;
    options.decoderThreads = hs.args.threads;
    options.audioDelayMs = &DelayMs;
    options.audioDelayCtx = &hs;
    hs.player.SetOptions(options);
    const bool http = hs.args.url.rfind("http://", 0) == 0;
    // startUs is set before the engine starts, so duration_ms and the --seconds limit include the
    // time to open the source.
    auto start = [&] {
        hs.startUs = NowUs();
        if (http && !hs.args.direct) {
            hs.player.StartCacheHttp(hs.args.url.c_str(), &OnVideo, &hs, &OnAudio, &hs, &OnFormat,
                                     &hs, nullptr, nullptr);
        } else {
            hs.player.Start(hs.args.url.c_str(), &OnVideo, &hs, &OnAudio, &hs, &OnFormat, &hs,
                            nullptr, nullptr);
        }
    };
    int finalState = 0;
    std::int64_t endUs = 0;
    zavo::PlaybackStats stats;
    int mediaMs = 0;  // the source's duration, 0 for live
    if (hs.args.null) {
        start();
        while (!Finished(hs)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // State, end time, figures and duration are taken before Stop, so that stopping neither
        // changes them nor adds its own time.
        finalState = hs.player.GetState();
        endUs = NowUs();
        hs.player.GetStats(&stats);
        mediaMs = hs.player.GetAllTime();
        hs.player.Stop();
    }
#ifdef ZAVO_PLAY_WINDOW
    else {
        QApplication app(argc, argv);
        QWidget window;
        window.setWindowTitle(QString::fromStdString("zavo-play " + hs.args.url));
        window.resize(960, 540);
        window.setStyleSheet("background: black");
        hs.render = std::make_unique<CRender>(&window);
        window.show();
        start();
        struct Keys : QObject {
            Harness* hs;
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() != QEvent::KeyPress)
                    return false;
                auto* k = static_cast<QKeyEvent*>(e);
                // Space sends 0 to resume a paused player and 1 to pause otherwise. Left stops at
                // the beginning: from 9000 ms it seeks to 0, not to -6000.
                CPlayer& p = hs->player;
                if (k->key() == Qt::Key_Space)
                    p.Pause(p.GetState() == kPlayerPaused ? 0 : 1);
                else if (k->key() == Qt::Key_Left)
                    p.SeekTime(std::max(0, p.GetCurTime() - 15000));
                else if (k->key() == Qt::Key_Right)
                    p.SeekTime(p.GetCurTime() + 15000);
                else if (k->key() == Qt::Key_Q || k->key() == Qt::Key_Escape)
                    QApplication::quit();
                else
                    return false;
                return true;
            }
        } keys;
        // The pointer has no initial value, so it must be set before the filter can receive a key.
        keys.hs = &hs;
        window.installEventFilter(&keys);
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            if (Finished(hs))
                QApplication::quit();
        });
        tick.start(50);
        app.exec();
        finalState = hs.player.GetState();
        endUs = NowUs();
        hs.player.GetStats(&stats);
        mediaMs = hs.player.GetAllTime();
        hs.player.Stop();
        {
            // hs outlives the window and the application, so the renderer must go here, while its
            // parent widget still exists.
            std::lock_guard<std::mutex> lock(hs.renderLock);
            hs.render.reset();
        }
#ifdef ZAVO_PLAY_SOUND
        if (hs.sound)
            hs.sound->Release();
#endif
    }
#endif
    if (hs.args.report)
        Report(hs, stats, finalState, mediaMs, endUs, processStartUs);
    // Exit codes: 2 for bad arguments or a missing window, 1 when the player ended up not open, 0
    // otherwise.
    return finalState == kPlayerNotOpen ? 1 : 0;
}
