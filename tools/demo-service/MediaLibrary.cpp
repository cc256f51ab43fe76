/*
 * Fills a folder with media generated by ffmpeg and turns ids into the paths of those files.
 * Prepare makes the shared patterned set and PrepareTitled adds files for single items; the path
 * methods look on disk at each call and prefer a titled file, so a new one takes effect without a
 * restart. The files are the only record of what is done: both preparing methods skip what already
 * exists, and output gets its final name only after ffmpeg succeeded. Both hold FolderLock while
 * they work, so calling one from inside the other would block forever.
 */
#include "MediaLibrary.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <filesystem>
#include <vector>

#include "ChildProcess.h"

namespace fs = std::filesystem;

namespace zavo::demo {
namespace {

// Pads with a zero: 7 gives "07". A number above 99 keeps all its digits.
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
    // -nostdin keeps ffmpeg off the service's input, and -y lets it overwrite a .part file left by
    // an interrupted run.
    std::vector<std::string> argv = {ChildProcess::Ffmpeg(), "-hide_banner", "-loglevel", "error", "-nostdin", "-y"};
    argv.insert(argv.end(), args.begin(), args.end());
    // The .part ending tells ffmpeg nothing about the container, so the format has to be named.
    argv.insert(argv.end(), {"-f", format, temp});
    if (!ChildProcess::Run(argv)) {
        *error = "ffmpeg could not make " + target;
        std::error_code ec;
        // The error_code form does not throw, and its result is ignored so that *error keeps the
        // ffmpeg message.
        fs::remove(temp, ec);
        return false;
    }
    std::error_code ec;
    // Both names are in one folder, hence on one file system, where a rename replaces the target
    // in a single step.
    fs::rename(temp, target, ec);
    if (ec) {
        *error = "cannot rename " + temp + ": " + ec.message();
        return false;
    }
    return true;
}

// Holds the folder's lock file: one process at a time makes media there.
class FolderLock {
public:
    // flock belongs to the open file, not to the process, so two locks on one folder exclude each
    // other between threads as well. The constructor waits until the other holder is gone.
    // O_CLOEXEC keeps a started ffmpeg from inheriting the descriptor, which would hold the lock
    // past the destructor.
    explicit FolderLock(const std::string& dir) : fd_(open((dir + "/.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
        if (fd_ >= 0) flock(fd_, LOCK_EX);
    }
    ~FolderLock() {
        if (fd_ >= 0) close(fd_);  // closing releases the lock
    }
    // A copy would close the same descriptor a second time and release the lock too early.
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool Held() const { return fd_ >= 0; }

private:
    // Negative when the lock file could not be opened; nothing is locked then.
    int fd_;
};

}  // namespace

MediaLibrary::MediaLibrary(std::string folder) : dir_(std::move(folder)) {}

std::string MediaLibrary::LiveClip(int clip) const {
    // In C++ the remainder keeps the sign of the dividend, hence the second step: clip -1 gives
    // -1, then 5, so live05.ts; clip 7 gives live01.ts.
    return dir_ + "/live" + Two(((clip % kLiveClips) + kLiveClips) % kLiveClips) + ".ts";
}

std::string MediaLibrary::VideoClip(int videoId) const {
    return dir_ + "/video" + Two(((videoId % kVideoClips) + kVideoClips) % kVideoClips) + ".mp4";
}

std::string MediaLibrary::TitledPath(char kind, int id) const {
    // The id is not wrapped here, so each item has its own file: kind 'l' with id 12 gives
    // titled-l12.ts.
    return dir_ + "/titled-" + kind + std::to_string(id) + (kind == 'l' ? ".ts" : ".png");
}

std::string MediaLibrary::ChannelClip(int channelId, int clip) const {
    std::string titled = TitledPath('l', channelId);
    return fs::exists(titled) ? titled : LiveClip(clip);
}

std::string MediaLibrary::Picture(char kind, int id) const {
    std::string titled = TitledPath(kind, id);
    if (fs::exists(titled)) return titled;
    // Any kind other than 'c' counts as a programme picture. Channel id 14 without a titled
    // picture gives 14 % 12 = 2, channel02.png.
    int count = kind == 'c' ? kChannelPictures : kProgrammePictures;
    return dir_ + "/" + (kind == 'c' ? "channel" : "programme") + Two(((id % count) + count) % count) + ".png";
}

// Checks presence only, which is enough because unfinished output carries other names.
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
    // Taken before the existence checks: a second process waits here, then finds the files made
    // and skips them.
    FolderLock lock(dir_);
    if (!lock.Held()) {
        *error = "cannot open the lock file in " + dir_;
        return false;
    }
    // The first failure ends the loops, so *error tells of that one.
    bool ok = true;
    for (int i = 0; ok && i < kLiveClips; ++i) {
        if (fs::exists(LiveClip(i))) continue;
        // Each clip differs in hue (0, 60, ... 300 degrees) and tone (330, 440, ... 880 Hz). At 25
        // frames a second, -g 25 puts key frames at most a second apart, which keeps short the run
        // of packets LiveFeeds replays to a new viewer.
        ok = MakeFile(LiveClip(i),
                      {"-f", "lavfi", "-i", "testsrc2=s=320x180:r=25,hue=h=" + std::to_string(i * 60),
                       "-f", "lavfi", "-i", "sine=f=" + std::to_string(330 + 110 * i) + ":r=44100",
                       "-t", std::to_string(kLiveClipSeconds), "-c:v", "libx264", "-preset", "ultrafast",
                       "-g", "25", "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "64k", "-shortest"},
                      "mpegts", error);
    }
    for (int i = 0; ok && i < kVideoClips; ++i) {
        if (fs::exists(VideoClip(i))) continue;
        // +faststart moves the MP4 index to the front, so a player can begin before it has the
        // whole file.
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
        // One missing picture remakes the whole kind, since a single run draws them all.
        for (int i = 0; i < p.count; ++i) missing = missing || !fs::exists(Picture(p.kind, i));
        if (!ok || !missing) continue;
        std::string pattern = dir_ + "/" + p.prefix + "-part%02d.png";
        // At one frame a second, t equals the frame number. Twelve pictures step by 30 degrees;
        // sixteen step by 360 / 16 = 22 in whole numbers, ending at 330. -start_number 0 matches
        // the renaming loop below, which counts from 0.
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
    return ok && Ready();
}

// Nothing is reported on failure; an item whose target is still missing is tried again at the next
// call.
void MediaLibrary::PrepareTitled(const std::vector<Titled>& items) {
    // Debian's fonts-noto-cjk; without it the patterned pictures and shared clips stand in.
    const std::string font = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";
    std::error_code ec;
    if (!fs::exists(font)) return;
    fs::create_directories(dir_, ec);
    // Held until the last ffmpeg has been waited for at the end.
    FolderLock lock(dir_);
    // Background colours by id, dark enough for white text.
    static const char* const kColours[][2] = {{"0x3a1c71", "0xd76d77"}, {"0x134e5e", "0x71b280"},
                                              {"0x1f1c2c", "0x928dab"}, {"0x614385", "0x516395"},
                                              {"0x8e2de2", "0x4a00e0"}, {"0xc04848", "0x480048"},
                                              {"0x2c3e50", "0x3498db"}, {"0xe65c00", "0x9c2a00"}};
    constexpr size_t kParallel = 4;
    struct Job {
        // Held by pointer, so a Job can move within the vector while its process runs.
        std::unique_ptr<ChildProcess> ffmpeg;
        std::string textFile, part, target;
    };
    std::vector<Job> running;
    // Waits for the process first, because ffmpeg still needs the text file until then.
    auto finish = [&](Job& job) {
        bool ok = job.ffmpeg->Wait() == 0;
        fs::remove(job.textFile, ec);
        if (ok) fs::rename(job.part, job.target, ec);
        else fs::remove(job.part, ec);
    };
    for (const Titled& item : items) {
        std::string target = TitledPath(item.kind, item.id);
        if (fs::exists(target) || item.title.empty()) continue;
        // Waits for the oldest job, even if a later one is done sooner.
        if (running.size() == kParallel) {
            finish(running.front());
            running.erase(running.begin());
        }
        Job job;
        job.target = target;
        // The mark goes before the extension (titled-v7-part.png), because for pictures ffmpeg
        // picks the format from the extension.
        job.part = target.substr(0, target.rfind('.')) + "-part" + target.substr(target.rfind('.'));
        // The title reaches ffmpeg through a file, so quotes, colons or commas in it cannot break
        // up the filter description.
        job.textFile = dir_ + "/titled-" + item.kind + std::to_string(item.id) + ".txt";
        {
            std::FILE* f = std::fopen(job.textFile.c_str(), "wb");
            if (!f) continue;
            std::fwrite(item.title.data(), 1, item.title.size(), f);
            std::fclose(f);
        }
        // Characters of the title (UTF-8 lead bytes) decide the font size.
        int chars = 0;
        // Continuation bytes look like 10xxxxxx and are not counted: a title of two Chinese
        // characters has six bytes and counts 2.
        for (unsigned char c : item.title) chars += (c & 0xC0) != 0x80;
        // The cast makes a negative id a large unsigned number, so the index stays within the
        // eight rows.
        const auto& colours = kColours[static_cast<size_t>(item.id) % 8];
        std::vector<std::string> args;
        if (item.kind == 'l') {
            // A live clip with the channel's name over the moving pattern.
            std::string video = "testsrc2=s=320x180:r=25,hue=h=" + std::to_string((item.id * 47) % 360) +
                                ",drawtext=fontfile=" + font + ":textfile=" + job.textFile +
                                ":fontcolor=white:fontsize=26:x=(w-text_w)/2:y=h-text_h-14:box=1:boxcolor=black@0.55"
                                ":boxborderw=6";
            args = {"-f", "lavfi", "-i", video, "-f", "lavfi", "-i",
                    "sine=f=" + std::to_string(220 + (item.id % 12) * 40) + ":r=44100",
                    "-t", std::to_string(kLiveClipSeconds), "-c:v", "libx264", "-preset", "ultrafast", "-g", "25",
                    "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "64k", "-shortest", "-f", "mpegts", job.part};
        } else {
            bool channel = item.kind == 'c';
            int width = channel ? 96 : 160;
            // Fits the title to the width, within limits. On a 160 pixel picture, 10 characters
            // give 152 / 10 = 15; 4 give 38, cut to 24; 30 give 5, raised to 10. The inner max
            // avoids a division by zero.
            int size = std::max(10, std::min(channel ? 20 : 24, (width - 8) / std::max(chars, 1)));
            std::string filter = std::string("gradients=s=") + (channel ? "96x96" : "160x90") + ":c0=" + colours[0] +
                                 ":c1=" + colours[1] + ":seed=" + std::to_string(item.id) +
                                 ",drawtext=fontfile=" + font + ":textfile=" + job.textFile +
                                 ":fontcolor=white:fontsize=" + std::to_string(size) +
                                 ":x=(w-text_w)/2:y=(h-text_h)/2:shadowx=1:shadowy=1";
            args = {"-f", "lavfi", "-i", filter, "-frames:v", "1", job.part};
        }
        std::vector<std::string> argv = {ChildProcess::Ffmpeg(), "-hide_banner", "-loglevel", "error", "-nostdin", "-y"};
        argv.insert(argv.end(), args.begin(), args.end());
        job.ffmpeg = std::make_unique<ChildProcess>();
        if (!job.ffmpeg->Start(argv, false)) {
            fs::remove(job.textFile, ec);
            continue;
        }
        running.push_back(std::move(job));
    }
    // Up to four jobs are still running when the items are used up.
    for (Job& job : running) finish(job);
}

}  // namespace zavo::demo
