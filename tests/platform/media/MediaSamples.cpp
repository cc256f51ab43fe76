/*
 * Makes the media the tests play, by running ffmpeg or by writing, joining and damaging bytes, and
 * caches the results in one folder. SamplePath looks in the recipe table first, then handles the
 * special cases, where a damaged file starts from a good one. Samples are finished under a
 * temporary name holding the process id and then renamed. That id does not tell threads apart, so
 * one mutex covers both functions that make files. RampFrame inverts the arithmetic of the grey
 * ramp recipe.
 */
#include "MediaSamples.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <vector>

namespace zavo::test {

namespace {

// One sample that a single ffmpeg run can make. An existing file is reused whatever the arguments
// say now, so a changed recipe takes effect once the old file is deleted.
struct Recipe {
    Sample sample;
    const char* file;
    const char* args;  // ffmpeg arguments between the inputs and the output name
};

// Small pictures and short clips keep the whole media suite fast.
const Recipe kRecipes[] = {
    {Sample::kAvMp4, "av.mp4",
     "-f lavfi -i testsrc2=size=320x240:rate=25 -f lavfi -i sine=frequency=440:sample_rate=44100 "
     "-t 3 -c:v libx264 -preset ultrafast -g 25 -pix_fmt yuv420p -c:a aac -ac 2 "
     "-movflags +faststart"},
    {Sample::kAvTs, "av.ts",
     "-f lavfi -i testsrc2=size=320x240:rate=25 -f lavfi -i sine=frequency=440:sample_rate=44100 "
     "-t 3 -c:v libx264 -preset ultrafast -g 25 -pix_fmt yuv420p -c:a aac -ac 2 -f mpegts"},
    {Sample::kAudioOnly, "audio.m4a",
     "-f lavfi -i sine=frequency=330:sample_rate=48000 -t 2 -c:a aac -ac 2"},
    {Sample::kMonoAudio, "mono.m4a",
     "-f lavfi -i sine=frequency=330:sample_rate=22050 -t 1 -c:a aac -ac 1"},
    {Sample::kSurround, "surround.m4a",
     "-f lavfi -i sine=frequency=330:sample_rate=48000 -t 1 -c:a aac -ac 6"},
    {Sample::kVideoOnly, "video.mp4",
     "-f lavfi -i testsrc2=size=320x240:rate=25 -t 2 -c:v libx264 -preset ultrafast -g 25 "
     "-pix_fmt yuv420p"},
    {Sample::kRamp, "ramp.mp4",
     "-f lavfi -i color=c=black:size=64x48:rate=25 -f lavfi -i "
     "sine=frequency=440:sample_rate=44100 "
     "-t 6 -vf geq=lum='16+N*1.4':cb=128:cr=128 -c:v libx264 -preset ultrafast -g 25 "
     "-pix_fmt yuv420p -c:a aac -ac 2"},
    {Sample::kFlat, "flat.mp4",
     "-f lavfi -i color=c=0x3060C0:size=64x48:rate=25 -t 1 -c:v libx264 -preset ultrafast "
     "-qp 0 -pix_fmt yuv444p"},
    {Sample::kLiveTs, "live.ts",
     "-f lavfi -i testsrc2=size=160x120:rate=25 -f lavfi -i sine=frequency=440:sample_rate=44100 "
     "-t 12 -c:v libx264 -preset ultrafast -g 25 -pix_fmt yuv420p -c:a aac -ac 2 -f mpegts"},
};

// With ZAVO_BUILD_DIR set to /b this gives /b/test-media, and without it /tmp/test-media. mkdir
// makes just the last level, so the parent must exist; on later calls it fails because the folder
// is already there, which is expected.
std::string Folder() {
    const char* build = std::getenv("ZAVO_BUILD_DIR");
    std::string dir = std::string(build != nullptr ? build : "/tmp") + "/test-media";
    ::mkdir(dir.c_str(), 0755);
    return dir;
}

bool Exists(const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0;
}

std::vector<char> ReadAll(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
}

// Writes through a temporary name so that parallel test programs never see
// half a file.
bool WriteAtomically(const std::string& path, const std::vector<char>& bytes) {
    const std::string tmp = path + ".tmp." + std::to_string(::getpid());
    {
        // Opening creates the file, so an empty vector still yields one of zero bytes, as kEmpty
        // needs. The block ends before the rename, so the stream is closed by then.
        std::ofstream out(tmp, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            return false;
    }
    return std::rename(tmp.c_str(), path.c_str()) == 0;
}

bool RunFfmpeg(const std::string& args, const std::string& path) {
    // The extension is repeated at the end because ffmpeg picks the container from the output name
    // when no -f is given: av.mp4 in process 42 is written as av.mp4.tmp.42.mp4.
    const std::string tmp =
        path + ".tmp." + std::to_string(::getpid()) + "." + path.substr(path.rfind('.') + 1);
    const std::string cmd =
        "ffmpeg -nostdin -hide_banner -loglevel error -y " + args + " '" + tmp + "'";
    if (std::system(cmd.c_str()) != 0)
        return false;
    return std::rename(tmp.c_str(), path.c_str()) == 0;
}

// The mutex is not recursive: code that already holds it must call FromRecipe, not SamplePath, or
// it would deadlock.
std::mutex& Lock() {
    static std::mutex m;
    return m;
}

// The path of a sample made by a recipe, generated when missing; "" when it
// has no recipe or ffmpeg failed. Called with Lock() held.
std::string FromRecipe(Sample sample, const std::string& dir) {
    for (const Recipe& r : kRecipes) {
        if (r.sample != sample)
            continue;
        const std::string path = dir + "/" + r.file;
        if (!Exists(path) && !RunFfmpeg(r.args, path))
            return "";
        return path;
    }
    return "";
}

}  // namespace

std::string SamplePath(Sample sample) {
    std::lock_guard<std::mutex> lock(Lock());
    const std::string dir = Folder();
    const std::string made = FromRecipe(sample, dir);
    if (!made.empty())
        return made;
    switch (sample) {
        case Sample::kEmpty: {
            const std::string path = dir + "/empty.mp4";
            if (!Exists(path) && !WriteAtomically(path, {}))
                return "";
            return path;
        }
        case Sample::kRateSwitchTs: {
            // Two programmes of one stream, as a live channel switches them:
            // the second one's times follow the first's.
            const std::string path = dir + "/rate-switch.ts";
            if (Exists(path))
                return path;
            const std::string part =
                "-f lavfi -i testsrc2=size=160x120:rate=25 -f lavfi -i sine=frequency=440:"
                "sample_rate=";
            const std::string codecs =
                " -t 1 -c:v libx264 -preset ultrafast -g 25 -pix_fmt yuv420p -c:a aac ";
            const std::string first = dir + "/rate-switch-1.ts";
            const std::string second = dir + "/rate-switch-2.ts";
            // The offset of 1.1 s puts the second part's times just past the first part's one
            // second, so they keep rising over the join.
            if ((!Exists(first) &&
                 !RunFfmpeg(part + "48000" + codecs + "-ac 2 -f mpegts", first)) ||
                (!Exists(second) &&
                 !RunFfmpeg(part + "22050" + codecs + "-ac 1 -output_ts_offset 1.1 -f mpegts",
                            second))) {
                return "";
            }
            std::vector<char> bytes = ReadAll(first);
            const std::vector<char> tail = ReadAll(second);
            // MPEG-TS is a run of small packets without a file-wide index, so two files can be
            // joined by placing their bytes end to end.
            bytes.insert(bytes.end(), tail.begin(), tail.end());
            return WriteAtomically(path, bytes) ? path : "";
        }
        case Sample::kText: {
            const std::string path = dir + "/notes.mp4";
            const std::string text = "This is a text file, not a film.\n";
            if (!Exists(path) && !WriteAtomically(path, {text.begin(), text.end()}))
                return "";
            return path;
        }
        default:
            break;
    }
    // The damaged files are made from the good ones.
    const std::string path = dir + (sample == Sample::kTruncatedTs    ? "/truncated.ts"
                                    : sample == Sample::kTruncatedMp4 ? "/truncated.mp4"
                                                                      : "/corrupt.ts");
    if (Exists(path))
        return path;
    std::vector<char> bytes;
    if (sample == Sample::kTruncatedMp4) {
        // Without +faststart ffmpeg writes the MP4 index after the media data, so cutting this
        // file in half removes it. av.mp4 has its index in front and would keep it.
        const std::string whole = dir + "/index-at-end.mp4";
        if (!Exists(whole) &&
            !RunFfmpeg("-f lavfi -i testsrc2=size=320x240:rate=25 -t 2 -c:v libx264 "
                       "-preset ultrafast -pix_fmt yuv420p",
                       whole)) {
            return "";
        }
        bytes = ReadAll(whole);
    } else {
        // When FromRecipe fails, its empty path reads as no bytes, and the check below turns that
        // into an empty result.
        bytes = ReadAll(FromRecipe(Sample::kAvTs, dir));
    }
    if (bytes.empty())
        return "";
    if (sample == Sample::kCorruptTs) {
        // The fixed start value gives the same garbage for the same input, so a failure can be
        // repeated. In a file of 900 bytes, bytes 300 to 599 are replaced and the length stays
        // 900.
        std::uint32_t seed = 12345;
        for (std::size_t i = bytes.size() / 3; i < bytes.size() * 2 / 3; ++i) {
            seed = seed * 1103515245u + 12345u;
            bytes[i] = static_cast<char>(seed >> 16);
        }
    } else {
        bytes.resize(bytes.size() / 2);
    }
    return WriteAtomically(path, bytes) ? path : "";
}

// The script runs on every call, also when the folder is already filled, and a failing script
// gives an empty list.
std::vector<std::string> SeedPaths() {
    std::lock_guard<std::mutex> lock(Lock());
    const char* source = std::getenv("ZAVO_SOURCE_DIR");
    const std::string dir = Folder() + "/seeds";
    const std::string cmd = std::string("bash '") + (source != nullptr ? source : ".") +
                            "/tests/platform/media/make-seeds.sh' '" + dir + "'";
    std::vector<std::string> paths;
    if (std::system(cmd.c_str()) != 0)
        return paths;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d)) {
            if (e->d_name[0] != '.')
                paths.push_back(dir + "/" + e->d_name);
        }
        ::closedir(d);
    }
    // readdir promises no order, so the list is sorted to be the same on each run.
    std::sort(paths.begin(), paths.end());
    return paths;
}

int RampFrame(int red) {
    // Grey 16 + 1.4 N in limited range becomes (Y − 16) · 255 / 219 in full range.
    return static_cast<int>(std::lround(red * 219.0 / 255.0 / 1.4));
}

}  // namespace zavo::test
