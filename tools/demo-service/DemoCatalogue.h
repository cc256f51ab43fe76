// The demo service's programme catalogue: live categories and channels,
// on-demand categories, sub-categories, series, films and columns, all
// invented for the demo. Built once, read-only afterwards (safe to share
// between server threads).
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace zavo::demo {

struct LiveChannel {
    int id = 0;
    int categoryId = 0;
    std::string title;
    std::string relayName;  // the channel's name at the relay
    int switchMode = 0;     // 0 direct, 1 through the relay
    int clip = 0;           // which live clip it shows
};

struct LiveCategory {
    int id = 0;
    std::string title;
    std::vector<LiveChannel> channels;
};

struct Episode {
    int id = 0;
    int number = 0;  // 1-based
    std::string title;
};

struct Series {
    int id = 0;
    int categoryId = 0;
    int subId = 0;
    std::string title;
    std::string genre;
    bool column = false;       // a variety column: titles "<name>_<date>"
    bool newestFirst = false;  // its group list names the newest episode first
    std::string drama;         // episode note shown after the title
    std::vector<Episode> episodes;
};

struct Film {
    int id = 0;
    int categoryId = 0;
    int subId = 0;
    std::string title;
};

struct VodSubcategory {
    int id = 0;
    int categoryId = 0;
    std::string title;
};

struct VodCategory {
    int id = 0;
    std::string title;       // 电影, 电视剧, 动漫, 综艺
    bool guarded = false;    // its media are served only at signed addresses
};

class DemoCatalogue {
public:
    DemoCatalogue();

    const std::vector<LiveCategory>& LiveCategories() const { return live_; }
    const std::vector<VodCategory>& VodCategories() const { return vod_; }
    const std::vector<VodSubcategory>& Subcategories() const { return subs_; }
    const std::vector<Series>& AllSeries() const { return series_; }
    const std::vector<Film>& Films() const { return films_; }

    const LiveCategory* FindLiveCategory(int id) const;
    const LiveChannel* FindChannel(int id) const;
    const LiveChannel* FindRelayName(const std::string& relayName) const;
    const VodCategory* FindVodCategory(int id) const;
    const VodSubcategory* FindSubcategory(int id) const;
    const Series* FindSeries(int id) const;
    const Film* FindFilm(int id) const;
    // An episode id gives its series and the episode.
    const Series* FindEpisode(int id, const Episode** episode) const;
    // Any on-demand video id (episode or film): its category; nullptr if none.
    const VodCategory* CategoryOfVideo(int id) const;

    // A play count for the recommendation lists, stable per id.
    static int PlayCount(int id);

    // The programme on a channel at a local time (seconds), in slots of the
    // programme length: name and "HH:MM" start of the slot holding t.
    std::string ProgrammeAt(const LiveChannel& channel, int64_t t, std::string* startText) const;
    // The start of the slot after the one holding t.
    int64_t NextSlotStart(int64_t t) const;

    // Programme slot length in minutes (30 unless changed, 1..1440); any thread.
    void SetProgrammeMinutes(int minutes);
    int ProgrammeMinutes() const { return slotSeconds_.load() / 60; }

private:
    std::vector<LiveCategory> live_;
    std::vector<VodCategory> vod_;
    std::vector<VodSubcategory> subs_;
    std::vector<Series> series_;
    std::vector<Film> films_;
    std::atomic<int> slotSeconds_{30 * 60};  // read by the server threads
};

}  // namespace zavo::demo
