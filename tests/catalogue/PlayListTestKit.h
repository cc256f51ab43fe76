// Shared pieces of the play list tests: a notices recorder, builders of
// play list files and a one-line picture of a list ("a [g: e1 e2] L:f.mp4").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "PlayListFile.h"
#include "PlayListNotices.h"
#include "PlayListStore.h"

namespace zavo::test {

// Records every notice as one line, e.g. "play 12", "info 12,0", "end 1".
class RecordingNotices : public PlayListNotices {
public:
    std::vector<std::string> log;
    std::string chosenFile;
    const PlayItem* lastPlayed = nullptr;  // what the last play notice carried

    void Play(const PlayItem& item) override {
        lastPlayed = &item;
        log.push_back("play " + Name(item));
    }
    void PlayChannel(const ChannelItem& c) override {
        log.push_back(std::string("channel ") + c.title + " url=" + c.url + " p2p=" + c.p2p +
                      " switch=" + std::to_string(c.switchMode));
    }
    void ShowInfoPage(int id, int kind) override {
        log.push_back("info " + std::to_string(id) + "," + std::to_string(kind));
    }
    void SwitchEndPanel(int ended) override { log.push_back("end " + std::to_string(ended)); }
    void UsageEvent(int entry) override { log.push_back("usage " + std::to_string(entry)); }
    void PlayerKeys(int enable) override { log.push_back("keys " + std::to_string(enable)); }
    void Select(const PlayListEntry& e) override {
        log.push_back("select " + (e.IsSeries() ? std::string(e.series->id) : Name(*e.video)));
    }
    void FilterShowsAll() override { log.push_back("showall"); }
    void StopReplayTimer() override { log.push_back("stoptimer"); }
    std::string ChooseMediaFile() override { return chosenFile; }

    // The lines that start with prefix, in order, joined by "; ".
    std::string Only(const std::string& prefix) const {
        std::string out;
        for (const std::string& line : log) {
            if (line.compare(0, prefix.size(), prefix) != 0)
                continue;
            out += out.empty() ? "" : "; ";
            out += line;
        }
        return out;
    }
    static std::string Name(const PlayItem& v) { return v.id[0] != '\0' ? v.id : v.title; }
};

// One video element of a play list file.
inline std::string VideoXml(const std::string& id, const std::string& title,
                            const std::string& url = "", int islocal = 0, int memorytime = 0,
                            int isplay = 0, const std::string& element = "videolist") {
    return "<" + element + "><id>" + id + "</id><title>" + title + "</title><url>" + url +
           "</url><p2p></p2p><switch>0</switch><last>0</last><memorytime>" +
           std::to_string(memorytime) + "</memorytime><isplay>" + std::to_string(isplay) +
           "</isplay><islocal>" + std::to_string(islocal) + "</islocal></" + element + ">";
}

inline std::string EpisodeXml(const std::string& id, const std::string& title = "",
                              const std::string& url = "", int islocal = 0, int memorytime = 0,
                              int isplay = 0) {
    return VideoXml(id, title.empty() ? "t" + id : title, url, islocal, memorytime, isplay,
                    "listitem");
}

// A group; episodes are listitem elements (EpisodeXml).
inline std::string GroupXml(const std::string& id, const std::string& title, const std::string& url,
                            const std::string& episodes, int islocal = 0) {
    return "<parvideolist><id>" + id + "</id><title>" + title + "</title><url>" + url +
           "</url><p2p></p2p><switch>0</switch><last>1</last><total>0</total><size>0</size>"
           "<islocal>" +
           std::to_string(islocal) + "</islocal><videolist>" + episodes +
           "</videolist></parvideolist>";
}

inline std::string PlayListXml(const std::string& entries,
                               const std::string& version = PlayListFile::kVersion) {
    return "<root><xmlversonnum>" + version + "</xmlversonnum><list>" + entries + "</list></root>";
}

// "id" for service entries ("~title" without an id), "L:title" for local ones, "[id: episodes]" for
// groups; memorytime and isplay when asked: "id@5000*".
inline std::string Describe(const PlayListEntries& entries, bool details = false) {
    std::string out;
    auto video = [details](const PlayItem& v) {
        std::string s = v.islocal == 1    ? "L:" + std::string(v.title)
                        : v.id[0] != '\0' ? std::string(v.id)
                                          : "~" + std::string(v.title);
        if (details && v.memorytime != 0)
            s += "@" + std::to_string(v.memorytime);
        if (details && v.isplay != 0)
            s += "*";
        return s;
    };
    for (const auto& e : entries) {
        out += out.empty() ? "" : " ";
        if (!e->IsSeries()) {
            out += video(*e->video);
            continue;
        }
        out += "[" + std::string(e->series->islocal == 1 ? "L:" : "") + e->series->id + ":";
        for (const auto& episode : e->episodes) out += " " + video(*episode->video);
        out += "]";
    }
    return out;
}

// The file's entries, all of them.
inline std::string DescribeFile(const std::string& path, bool details = false,
                                PlayListFile::State* state = nullptr) {
    PlayListEntries entries;
    std::uint64_t key = 1;
    PlayListFile file(path);
    PlayListFile::State s = file.Load(2, entries, key);
    if (state != nullptr)
        *state = s;
    return Describe(entries, details);
}

}  // namespace zavo::test
