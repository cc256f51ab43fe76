#include "MediaLibrary.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "ChildProcess.h"

namespace fs = std::filesystem;

namespace zavo::demo {
namespace {

std::string Two(int v) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", v);
    return text;
}

// Runs ffmpeg into a temporary name beside target and renames it into place,
// so a reader never sees half a file.
bool MakeFile(const std::string& target, std::vector<std::string> args, const std::string& format,
              std::string* error) {
    std::string temp = target + ".part";
    std::vector<std::string> argv = {ChildProcess::Ffmpeg(), "-hide_banner", "-loglevel", "error", "-nostdin", "-y"};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.insert(argv.end(), {"-f", format, temp});
    if (!ChildProcess::Run(argv)) {
        *error = "ffmpeg could not make " + target;
        std::error_code ec;
        fs::remove(temp, ec);
        return false;
    }
    std::error_code ec;
    fs::rename(temp, target, ec);
    if (ec) {
        *error = "cannot rename " + temp + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace

MediaLibrary::MediaLibrary(std::string folder) : dir_(std::move(folder)) {}

std::string MediaLibrary::LiveClip(int clip) const {
    return dir_ + "/live" + Two(((clip % kLiveClips) + kLiveClips) % kLiveClips) + ".ts";
}

std::string MediaLibrary::VideoClip(int videoId) const {
    return dir_ + "/video" + Two(((videoId % kVideoClips) + kVideoClips) % kVideoClips) + ".mp4";
}

std::string MediaLibrary::Picture(char kind, int id) const {
    int count = kind == 'c' ? kChannelPictures : kProgrammePictures;
    return dir_ + "/" + (kind == 'c' ? "channel" : "programme") + Two(((id % count) + count) % count) + ".png";
}

bool MediaLibrary::Ready() const {
    for (int i = 0; i < kLiveClips; ++i)
        if (!fs::exists(LiveClip(i))) return false;
    for (int i = 0; i < kVideoClips; ++i)
        if (!fs::exists(VideoClip(i))) return false;
    for (int i = 0; i < kChannelPictures; ++i)
        if (!fs::exists(Picture('c', i))) return false;
    for (int i = 0; i < kProgrammePictures; ++i)
        if (!fs::exists(Picture('v', i))) return false;
    return true;
}

bool MediaLibrary::Prepare(std::string* error) {
    std::error_code ec;
    fs::create_directories(dir_, ec);
    if (ec) {
        *error = "cannot create " + dir_ + ": " + ec.message();
        return false;
    }
    int lock = open((dir_ + "/.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lock < 0) {
        *error = "cannot open the lock file in " + dir_;
        return false;
    }
    flock(lock, LOCK_EX);
    bool ok = true;
    for (int i = 0; ok && i < kLiveClips; ++i) {
        if (fs::exists(LiveClip(i))) continue;
        ok = MakeFile(LiveClip(i),
                      {"-f", "lavfi", "-i", "testsrc2=s=320x180:r=25,hue=h=" + std::to_string(i * 60),
                       "-f", "lavfi", "-i", "sine=f=" + std::to_string(330 + 110 * i) + ":r=44100",
                       "-t", std::to_string(kLiveClipSeconds), "-c:v", "libx264", "-preset", "ultrafast",
                       "-g", "25", "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "64k", "-shortest"},
                      "mpegts", error);
    }
    for (int i = 0; ok && i < kVideoClips; ++i) {
        if (fs::exists(VideoClip(i))) continue;
        ok = MakeFile(VideoClip(i),
                      {"-f", "lavfi", "-i", "testsrc2=s=320x180:r=25,hue=h=" + std::to_string(45 + i * 90) + ":s=1.3",
                       "-f", "lavfi", "-i", "sine=f=" + std::to_string(262 + 66 * i) + ":r=44100",
                       "-t", std::to_string(kVideoClipSeconds), "-c:v", "libx264", "-preset", "ultrafast",
                       "-g", "50", "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "64k", "-shortest",
                       "-movflags", "+faststart"},
                      "mp4", error);
    }
    // Pictures: one ffmpeg run per kind, one frame per picture, the hue
    // turning from frame to frame.
    struct Pictures {
        char kind;
        int count;
        const char* size;
        const char* prefix;
    };
    const Pictures kPictures[] = {{'c', kChannelPictures, "96x96", "channel"},
                                  {'v', kProgrammePictures, "160x90", "programme"}};
    for (const Pictures& p : kPictures) {
        bool missing = false;
        for (int i = 0; i < p.count; ++i) missing = missing || !fs::exists(Picture(p.kind, i));
        if (!ok || !missing) continue;
        std::string pattern = dir_ + "/" + p.prefix + "-part%02d.png";
        std::vector<std::string> argv = {ChildProcess::Ffmpeg(), "-hide_banner", "-loglevel", "error", "-nostdin", "-y",
                                         "-f", "lavfi", "-i",
                                         std::string("testsrc2=s=") + p.size + ":r=1,hue=h=t*" +
                                             std::to_string(360 / p.count) + ":s=1.4",
                                         "-frames:v", std::to_string(p.count), "-start_number", "0", pattern};
        if (!ChildProcess::Run(argv)) {
            *error = std::string("ffmpeg could not make the ") + p.prefix + " pictures";
            ok = false;
            break;
        }
        for (int i = 0; i < p.count && ok; ++i) {
            char part[32];
            std::snprintf(part, sizeof part, "-part%02d.png", i);
            fs::rename(dir_ + "/" + p.prefix + part, Picture(p.kind, i), ec);
            if (ec) {
                *error = "cannot rename a picture: " + ec.message();
                ok = false;
            }
        }
    }
    flock(lock, LOCK_UN);
    close(lock);
    return ok && Ready();
}

}  // namespace zavo::demo
