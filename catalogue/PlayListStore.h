// The play list of the library panel without its widgets: the entries, the
// filter and play order, the current play item, and every operation the
// panel, the player, the page bridge and the daily push ask of it. The panel
// draws Entries() and forwards its messages to HandleMessage; what must reach
// other windows goes out through PlayListNotices.
// All calls come from one thread (the panel's window thread).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PlayListEntry.h"
#include "PlayListFile.h"
#include "PlayListNotices.h"
#include "WindowNotifier.h"

namespace zavo {

class PlayListStore {
public:
    // The play list file defaults to "PlayListInfoXML" in the data folder.
    explicit PlayListStore(PlayListNotices& notices, std::string path = DefaultPath());
    static std::string DefaultPath();

    // --- State ---------------------------------------------------------
    const PlayListEntries& Entries() const { return entries_; }
    int Filter() const { return filter_; }  // 0 online, 1 local, 2 all
    int Order() const { return order_; }    // 0 sequential, 1 loop, 2 single loop
    // 1 a live channel of the library, 2 the play list; 0 before either.
    int PlaySource() const { return playSource_; }
    void SetPlaySource(int source) { playSource_ = source; }
    bool AddedFromSearch() const { return addedFromSearch_; }
    // The numeric id of the "tele" series whose episode was started last.
    int CurrentSeriesId() const { return currentSeriesId_; }
    const PlayItem& CurrentItem() const { return current_; }
    const PlayListEntry* Selected() const { return Find(selected_); }
    PlayListEntry* Find(std::uint64_t key) const;
    PlayListFile& File() { return file_; }

    // --- The file --------------------------------------------------------
    // Empties the list and reads the entries the current filter shows.
    void LoadPlayList();
    // The form follows the filter: all entries (2) or a merge into the file.
    // Until LoadPlayList has run, a valid file is never written over (false).
    bool SavePlayList();

    // --- Playing ---------------------------------------------------------
    // Starts a video entry (a group only gives its notices).
    void StartEntry(PlayListEntry* entry);
    // request kNextAfterEnd (the item ended) or kNextAsked (the viewer asked).
    void NextEntry(int request);
    // The item ended by itself: its resume position becomes 0, then the next.
    void ItemEnded();
    // Stores item.memorytime in the file and the list for the matching entries.
    void StoreResumePosition(const PlayItem& item);
    // The main window copies every on-demand request it plays here.
    void SetCurrentItem(const PlayItem& item);

    // --- Adding ----------------------------------------------------------
    // A double-clicked video of the library and the series holding it, if
    // any (its videos in library order, the clicked one among them).
    struct LibraryPick {
        const PlayItem* clicked = nullptr;
        const SeriesInfo* group = nullptr;
        std::vector<const PlayItem*> groupVideos;
    };
    void AddFromLibrary(const LibraryPick& pick);
    // A double-clicked search hit and its search group's text and hits, if any.
    struct SearchPick {
        const SearchHitInfo* clicked = nullptr;
        const char* groupText = nullptr;  // GBK; nullptr without a group
        std::vector<const SearchHitInfo*> groupHits;
    };
    void AddFromSearch(const SearchPick& pick);
    // The open dialog's file (any regular file AcceptsLocalPath takes). False
    // when nothing was added.
    bool AddLocalFile(const std::string& path);
    // Dropped paths: files AcceptsLocalPath takes with a known media
    // extension (case sensitive); the first accepted one is started.
    bool AddDroppedFiles(const std::vector<std::string>& paths);
    // A daily push: played at once, then found or added and selected.
    void AddPushed(std::unique_ptr<PlayItem> item);
    // The page bridge: a copy of video at the end, marked played; saved.
    void AppendVideo(const PlayItem& video);
    // The page bridge: every group with this id goes, a new one with these
    // episodes is appended; saved.
    void ReplaceSeries(const char* id, const char* name, const std::vector<PlayItem>& episodes);

    // --- Removing ----------------------------------------------------------
    void RemoveEntry(PlayListEntry* entry);
    void ClearPlayList();

    // --- Lookups (first match, episodes included; byte comparison) ----------
    PlayListEntry* FindVideoById(const char* id) const;
    PlayListEntry* FindVideoByUrl(const char* url) const;
    PlayListEntry* FindSeriesById(const char* id) const;
    PlayListEntry* FindSeriesByUrl(const char* url) const;

    // --- The panel's commands ---------------------------------------------
    void Select(PlayListEntry* entry);  // the viewer's click; nullptr clears
    // Saves, then shows the entries of the new filter. False (nothing
    // changes) outside 0-2 or when the list cannot be saved.
    bool ChangeFilter(int filter);
    bool ChangeOrder(int order);  // false outside 0-2
    void RemoveOrClear(int all);  // 0 the selected entry, 1 all
    bool OpenLocalFile();         // asks the notices for a path
    // Runs the one operation of a UM_PLAYLIST_* message; false for others.
    bool HandleMessage(unsigned message, WParam wParam, LParam lParam);

    // The id of a group made from a search group (local time as
    // hour*10^7 + minute*10^5 + second*1000 + millisecond); replaceable.
    void SetGroupIdSource(std::function<std::string()> source) {
        groupIdSource_ = std::move(source);
    }

    static bool IsMediaExtension(const std::string& path);
    // A regular file whose path fits a record field (1,023 bytes) and whose
    // characters GBK holds: the paths the list takes.
    static bool AcceptsLocalPath(const std::string& path);

private:
    PlayListEntry* FindVideo(const std::function<bool(const PlayItem&)>& match) const;
    PlayListEntry* FindSeries(const std::function<bool(const SeriesInfo&)>& match) const;
    PlayListEntry* FindVideoLike(const PlayItem& probe) const;
    std::unique_ptr<PlayListEntry> NewVideo(const PlayItem& item);
    std::unique_ptr<PlayListEntry> NewSeries(const SeriesInfo& series);
    PlayListEntry* InsertTop(std::unique_ptr<PlayListEntry> entry);
    // A new group of these episodes, first or last; returns the episode made
    // from episodes[clickedIndex] (nullptr when out of range).
    PlayListEntry* InsertGroup(const SeriesInfo& series, const std::vector<PlayItem>& episodes,
                               std::size_t clickedIndex, bool onTop);
    void ShowEverything(int hiddenFilter);
    // Rebuilds the found group at the top with the picked episodes in order;
    // returns the episode made for the picked one.
    PlayListEntry* RebuildGroup(PlayListEntry* group, const std::vector<PlayItem>& picked,
                                std::size_t clickedIndex);
    PlayListEntry* AddLocal(const std::string& path);
    void MarkPlayed(PlayListEntry* entry, bool save);
    void PlayEntry(PlayListEntry* entry);
    void DeleteEntry(PlayListEntry* entry);

    PlayListNotices& notices_;
    PlayListFile file_;
    PlayListEntries entries_;
    std::uint64_t nextKey_ = 1;
    std::uint64_t selected_ = 0;
    bool loaded_ = false;  // LoadPlayList has run, or a save made the file this list
    int filter_ = 2;
    int order_ = 0;
    int playSource_ = 0;
    bool addedFromSearch_ = false;
    int currentSeriesId_ = 0;
    PlayItem current_{};
    // Set once a resume position came for current_: it was stopped, so a
    // later end of media is another item's.
    bool currentStopped_ = false;
    ChannelItem channel_{};  // the last pushed live address
    std::function<std::string()> groupIdSource_;
};

// The numeric value of an id text (leading decimal digits, clamped; "" is 0).
int NumericId(const char* id);

}  // namespace zavo
