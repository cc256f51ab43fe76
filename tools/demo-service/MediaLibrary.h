// The demo's media, made with the ffmpeg command the first time a data
// folder is used and reused afterwards: short live clips (MPEG-TS, looped by
// the live feeds), on-demand clips (MP4) and the programme and channel
// pictures. Several processes may prepare one folder at once (a file lock
// serialises them).
#pragma once

#include <string>
#include <vector>

namespace zavo::demo {

class MediaLibrary {
public:
    // Files live in folder (created when missing).
    explicit MediaLibrary(std::string folder);

    // Makes every missing file; true when all exist afterwards. Takes a few
    // seconds the first time, nothing later.
    bool Prepare(std::string* error);
    bool Ready() const;

    // A picture or live clip drawn with a title on it, for one catalogue item.
    struct Titled {
        char kind;  // 'c' channel picture (96 x 96), 'v' programme picture (160 x 90), 'l' live clip
        int id;
        std::string title;  // UTF-8
    };
    // Draws the missing titled pictures and clips (a few ffmpeg at a time).
    // Best effort: without the CJK font the patterned ones stand in.
    void PrepareTitled(const std::vector<Titled>& items);

    std::string LiveClip(int clip) const;     // clip modulo kLiveClips
    // A channel's own clip (its name drawn on it) when there is one, else LiveClip(clip).
    std::string ChannelClip(int channelId, int clip) const;
    std::string VideoClip(int videoId) const;  // videos share kVideoClips clips
    // kind 'c' a channel picture, 'v' a programme picture, for any id: the
    // titled picture of that id when there is one, else a patterned one.
    std::string Picture(char kind, int id) const;

    // Small, short clips keep the first start and the tests quick.
    static constexpr int kLiveClips = 6;
    static constexpr int kVideoClips = 4;
    static constexpr int kChannelPictures = 12;
    static constexpr int kProgrammePictures = 16;
    static constexpr int kLiveClipSeconds = 6;
    static constexpr int kVideoClipSeconds = 20;

private:
    std::string TitledPath(char kind, int id) const;

    std::string dir_;
};

}  // namespace zavo::demo
