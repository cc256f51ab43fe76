// The media the engine tests play, generated with the ffmpeg command on first
// use into the build tree (no binary media in the repository). Each sample
// is a row of one table: its name, its ffmpeg arguments, what it holds.
#pragma once

#include <string>
#include <vector>

namespace zavo::test {

enum class Sample {
    kAvMp4,         // H.264 + AAC 44.1 kHz stereo, 320x240 25 fps, 3 s, 1 s GOP
    kAvTs,          // the same in MPEG-TS
    kAudioOnly,     // AAC 48 kHz stereo, 2 s
    kMonoAudio,     // AAC 22.05 kHz mono, 1 s
    kSurround,      // AAC 48 kHz 5.1, 1 s
    kVideoOnly,     // H.264 320x240, 2 s
    kRamp,          // 6 s, 25 fps; the picture's grey level counts the frames; audio
    kFlat,          // 1 s of one colour (R 48, G 96, B 192), for colour checks
    kLiveTs,        // 12 s MPEG-TS with audio, for the live server
    kTruncatedTs,   // kAvTs cut at half its bytes
    kTruncatedMp4,  // an MP4 with its index at the end, cut at half its bytes
    kCorruptTs,     // kAvTs with garbage written over its middle third
    kRateSwitchTs,  // MPEG-TS, 160x120: 1 s with AAC 48 kHz stereo, then 1 s at 22.05 kHz mono
    kEmpty,         // zero bytes
    kText,          // a text file with a media name
};

// The path of the sample, generated when missing. Empty when ffmpeg failed.
std::string SamplePath(Sample sample);
// The seed files of the mutation table and of the engine's fuzz target
// (make-seeds.sh: one small file per container and codec pair), generated
// when missing; sorted by name. Empty when ffmpeg failed.
std::vector<std::string> SeedPaths();
// Frame number shown by a kRamp picture whose first pixel has red value r.
int RampFrame(int red);

}  // namespace zavo::test
