#include "PlayListStore.h"

#include <sys/time.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "BoundedCopy.h"
#include "FilmListMessages.h"
#include "Folders.h"
#include "RecordText.h"

namespace zavo {
namespace {

// The six fields a catalogue video brings into the play list.
PlayItem CatalogueVideo(const PlayItem& v) {
    PlayItem item{};
    CopyText(item.id, v.id);
    CopyText(item.title, v.title);
    CopyText(item.url, v.url);
    CopyText(item.p2p, v.p2p);
    item.switchMode = v.switchMode;
    item.last = v.last;
    return item;
}

PlayItem SearchVideo(const SearchHitInfo& hit) {
    PlayItem item{};
    CopyText(item.id, hit.vid);
    CopyText(item.title, hit.title);
    CopyText(item.url, hit.url);
    return item;
}

// What a group's url names: its last two "/"-separated parts removed, the
// last four characters of the rest ("tele" a series, "colu" a column).
std::string GroupUrlKind(const char* url) {
    std::string s = url;
    for (int i = 0; i < 2; ++i) {
        std::size_t slash = s.rfind('/');
        if (slash == std::string::npos) {
            s.clear();
            break;
        }
        s.resize(slash);
    }
    return s.size() >= 4 ? s.substr(s.size() - 4) : s;
}

std::string LocalTimeGroupId() {
    struct timeval tv;
    ::gettimeofday(&tv, nullptr);
    std::tm local{};
    time_t seconds = tv.tv_sec;
    ::localtime_r(&seconds, &local);
    long id = local.tm_hour * 10000000L + local.tm_min * 100000L + local.tm_sec * 1000L +
              static_cast<long>(tv.tv_usec / 1000);
    return std::to_string(id);
}

}  // namespace

int NumericId(const char* id) {
    if (id == nullptr)
        return 0;
    errno = 0;
    long long n = std::strtoll(id, nullptr, 10);
    return static_cast<int>(std::clamp<long long>(n, INT_MIN, INT_MAX));
}

PlayListStore::PlayListStore(PlayListNotices& notices, std::string path)
    : notices_(notices), file_(std::move(path)), groupIdSource_(LocalTimeGroupId) {}

std::string PlayListStore::DefaultPath() {
    return std::string(GetDataFolder()) + PlayListFile::kFileName;
}

// --- Lookups ----------------------------------------------------------------

PlayListEntry* PlayListStore::Find(std::uint64_t key) const {
    if (key == 0)
        return nullptr;
    for (const auto& e : entries_) {
        if (e->key == key)
            return e.get();
        for (const auto& episode : e->episodes)
            if (episode->key == key)
                return episode.get();
    }
    return nullptr;
}

PlayListEntry* PlayListStore::FindVideo(const std::function<bool(const PlayItem&)>& match) const {
    for (const auto& e : entries_) {
        if (!e->IsSeries()) {
            if (match(*e->video))
                return e.get();
            continue;
        }
        for (const auto& episode : e->episodes)
            if (match(*episode->video))
                return episode.get();
    }
    return nullptr;
}

PlayListEntry* PlayListStore::FindSeries(
    const std::function<bool(const SeriesInfo&)>& match) const {
    for (const auto& e : entries_)
        if (e->IsSeries() && match(*e->series))
            return e.get();
    return nullptr;
}

// An empty text names no entry: local files have no id, pushed items may
// have neither.
PlayListEntry* PlayListStore::FindVideoById(const char* id) const {
    if (id == nullptr || id[0] == '\0')
        return nullptr;
    return FindVideo([id](const PlayItem& v) { return std::strcmp(v.id, id) == 0; });
}

PlayListEntry* PlayListStore::FindVideoByUrl(const char* url) const {
    if (url == nullptr || url[0] == '\0')
        return nullptr;
    return FindVideo([url](const PlayItem& v) { return std::strcmp(v.url, url) == 0; });
}

PlayListEntry* PlayListStore::FindSeriesById(const char* id) const {
    if (id == nullptr || id[0] == '\0')
        return nullptr;
    return FindSeries([id](const SeriesInfo& s) { return std::strcmp(s.id, id) == 0; });
}

PlayListEntry* PlayListStore::FindSeriesByUrl(const char* url) const {
    if (url == nullptr || url[0] == '\0')
        return nullptr;
    return FindSeries([url](const SeriesInfo& s) { return std::strcmp(s.url, url) == 0; });
}

PlayListEntry* PlayListStore::FindVideoLike(const PlayItem& probe) const {
    return FindVideo([&probe](const PlayItem& v) { return PlayListFile::Matches(probe, v); });
}

// --- The file ---------------------------------------------------------------

void PlayListStore::LoadPlayList() {
    entries_.clear();
    file_.Load(filter_, entries_, nextKey_);
    loaded_ = true;
    notices_.ListChanged();
}

bool PlayListStore::SavePlayList() {
    if (!loaded_) {
        // A list never read from the file must not replace the one there.
        PlayListEntries unread;
        std::uint64_t key = nextKey_;
        if (file_.Load(2, unread, key) == PlayListFile::State::Valid)
            return false;
    }
    bool saved = filter_ == 2 ? file_.SaveAll(entries_) : file_.SaveMerged(filter_, entries_);
    loaded_ = loaded_ || saved;  // the file now holds this list
    return saved;
}

// --- Entries ----------------------------------------------------------------

std::unique_ptr<PlayListEntry> PlayListStore::NewVideo(const PlayItem& item) {
    auto e = std::make_unique<PlayListEntry>();
    e->key = nextKey_++;
    e->video = std::make_unique<PlayItem>(item);
    return e;
}

std::unique_ptr<PlayListEntry> PlayListStore::NewSeries(const SeriesInfo& series) {
    auto e = std::make_unique<PlayListEntry>();
    e->key = nextKey_++;
    e->series = std::make_unique<SeriesInfo>(series);
    return e;
}

PlayListEntry* PlayListStore::InsertTop(std::unique_ptr<PlayListEntry> entry) {
    PlayListEntry* e = entry.get();
    entries_.insert(entries_.begin(), std::move(entry));
    notices_.ListChanged();
    return e;
}

PlayListEntry* PlayListStore::InsertGroup(const SeriesInfo& series,
                                          const std::vector<PlayItem>& episodes,
                                          std::size_t clickedIndex, bool onTop) {
    auto group = NewSeries(series);
    PlayListEntry* clicked = nullptr;
    for (std::size_t i = 0; i < episodes.size(); ++i) {
        auto episode = NewVideo(episodes[i]);
        episode->group = group.get();
        if (i == clickedIndex)
            clicked = episode.get();
        group->episodes.push_back(std::move(episode));
    }
    if (onTop) {
        InsertTop(std::move(group));
    } else {
        entries_.push_back(std::move(group));
        notices_.ListChanged();
    }
    return clicked;
}

void PlayListStore::DeleteEntry(PlayListEntry* entry) {
    auto erase = [](PlayListEntries& list, const PlayListEntry* gone) {
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [gone](const auto& e) { return e.get() == gone; }),
                   list.end());
    };
    PlayListEntry* group = entry->group;
    if (group == nullptr) {
        erase(entries_, entry);
        return;
    }
    erase(group->episodes, entry);
    if (group->episodes.empty())
        erase(entries_, group);  // a group without episodes goes with its last one
}

void PlayListStore::Select(PlayListEntry* entry) {
    selected_ = entry != nullptr ? entry->key : 0;
    if (entry != nullptr)
        notices_.Select(*entry);
}

void PlayListStore::MarkPlayed(PlayListEntry* entry, bool save) {
    if (entry->video->isplay != 0)
        return;
    entry->video->isplay = 1;
    notices_.EntryChanged(*entry);
    if (save)
        SavePlayList();
}

// --- Playing ----------------------------------------------------------------

void PlayListStore::PlayEntry(PlayListEntry* entry) {
    playSource_ = 2;
    current_ = *entry->video;
    currentStopped_ = false;
    notices_.Play(current_);
    notices_.ShowInfoPage(NumericId(entry->video->id), 0);
    Select(entry);
    MarkPlayed(entry, true);
}

void PlayListStore::StartEntry(PlayListEntry* entry) {
    if (entry == nullptr)
        return;
    notices_.StopReplayTimer();
    notices_.UsageEvent(2);
    if (addedFromSearch_) {
        notices_.ShowInfoPage(0, 2);
    } else if (entry->IsEpisode()) {
        std::string kind = GroupUrlKind(entry->group->series->url);
        if (kind == "tele")
            currentSeriesId_ = NumericId(entry->group->series->id);
        else if (kind == "colu")
            notices_.ShowInfoPage(NumericId(entry->video->id), 0);
    }
    notices_.PlayerKeys(1);
    if (!entry->IsSeries())
        PlayEntry(entry);
}

void PlayListStore::NextEntry(int request) {
    if (playSource_ == 1)
        return;
    const int endedByItself = request != kNextAsked ? 1 : 0;
    if (playSource_ != 2) {
        notices_.SwitchEndPanel(endedByItself);
        return;
    }
    PlayListEntry* current = FindVideoLike(current_);
    if (current == nullptr || !current->IsEpisode()) {
        notices_.SwitchEndPanel(endedByItself);
        return;
    }
    PlayListEntry* next = nullptr;
    if (order_ == 2) {
        next = current;
    } else {
        PlayListEntries& episodes = current->group->episodes;
        auto at = std::find_if(episodes.begin(), episodes.end(),
                               [current](const auto& e) { return e.get() == current; });
        if (at != episodes.end() && at + 1 != episodes.end()) {
            next = (at + 1)->get();
        } else {
            auto top = std::find_if(entries_.begin(), entries_.end(),
                                    [current](const auto& e) { return e.get() == current->group; });
            std::size_t from = static_cast<std::size_t>(top - entries_.begin());
            std::size_t n = entries_.size();
            // Sequential runs to the end; loop comes round to the group itself.
            std::size_t steps = order_ == 1 ? n : n - from - 1;
            for (std::size_t j = 1; j <= steps && next == nullptr; ++j) {
                PlayListEntry* e = entries_[(from + j) % n].get();
                if (!e->IsSeries())
                    next = e;
                else if (!e->episodes.empty())  // an empty group has nothing to play
                    next = e->episodes.front().get();
            }
        }
    }
    if (next == nullptr) {
        notices_.SwitchEndPanel(endedByItself);
        return;
    }
    if (next->IsEpisode() && currentSeriesId_ != 0 &&
        NumericId(next->group->series->id) != currentSeriesId_) {
        notices_.SwitchEndPanel(endedByItself);  // the next episode is another series'
        return;
    }
    PlayEntry(next);
}

void PlayListStore::ItemEnded() {
    // A finished item starts from the beginning next time. An item already
    // stopped (and its position stored) is not the one that ended.
    if (playSource_ != 1 && !currentStopped_ &&
        (current_.id[0] != '\0' || current_.url[0] != '\0')) {
        PlayItem done = current_;
        done.memorytime = 0;
        StoreResumePosition(done);
        current_.memorytime = 0;
    }
    NextEntry(kNextAfterEnd);
}

void PlayListStore::StoreResumePosition(const PlayItem& item) {
    file_.StoreResume(item);  // nothing without a valid file; the list still follows
    for (const auto& e : entries_) {
        if (!e->IsSeries() && PlayListFile::Matches(item, *e->video))
            e->video->memorytime = item.memorytime;
        for (const auto& episode : e->episodes)
            if (PlayListFile::Matches(item, *episode->video))
                episode->video->memorytime = item.memorytime;
    }
    if (PlayListFile::Matches(item, current_))
        currentStopped_ = true;
}

void PlayListStore::SetCurrentItem(const PlayItem& item) {
    if (&item != &current_)  // the main window hands back the item a play notice carried
        current_ = item;
    currentStopped_ = false;
}

// --- Adding -----------------------------------------------------------------

void PlayListStore::ShowEverything(int hiddenFilter) {
    if (filter_ != hiddenFilter)
        return;
    notices_.FilterShowsAll();
    SavePlayList();
    filter_ = 2;
    LoadPlayList();
}

PlayListEntry* PlayListStore::RebuildGroup(PlayListEntry* group,
                                           const std::vector<PlayItem>& picked,
                                           std::size_t clickedIndex) {
    auto at = std::find_if(entries_.begin(), entries_.end(),
                           [group](const auto& e) { return e.get() == group; });
    std::unique_ptr<PlayListEntry> owned = std::move(*at);
    entries_.erase(at);
    PlayListEntries old = std::move(owned->episodes);
    owned->episodes.clear();
    PlayListEntry* clicked = nullptr;
    for (std::size_t i = 0; i < picked.size(); ++i) {
        const PlayItem& p = picked[i];
        auto same = std::find_if(old.begin(), old.end(), [&p](const auto& e) {
            return e != nullptr && p.id[0] != '\0' && std::strcmp(e->video->id, p.id) == 0;
        });
        std::unique_ptr<PlayListEntry> episode;
        if (same != old.end())
            episode = std::move(*same);  // keeps its played mark and resume position
        else
            episode = NewVideo(p);
        episode->group = owned.get();
        if (i == clickedIndex)
            clicked = episode.get();
        owned->episodes.push_back(std::move(episode));
    }
    InsertTop(std::move(owned));
    return clicked;
}

void PlayListStore::AddFromLibrary(const LibraryPick& pick) {
    if (pick.clicked == nullptr)
        return;
    ShowEverything(1);
    const PlayItem& clicked = *pick.clicked;
    PlayListEntry* start = nullptr;
    if (pick.group != nullptr) {
        std::vector<PlayItem> picked;
        std::size_t clickedIndex = pick.groupVideos.size();
        for (std::size_t i = 0; i < pick.groupVideos.size(); ++i) {
            picked.push_back(CatalogueVideo(*pick.groupVideos[i]));
            if (pick.groupVideos[i] == pick.clicked)
                clickedIndex = i;
        }
        if (clickedIndex == picked.size()) {
            // The clicked video was not among the group's: it joins at the end.
            picked.push_back(CatalogueVideo(clicked));
        }
        if (PlayListEntry* group = FindSeriesById(pick.group->id)) {
            start = RebuildGroup(group, picked, clickedIndex);
            notices_.ShowInfoPage(NumericId(pick.group->id), 0);
            addedFromSearch_ = false;
        } else if (PlayListEntry* video = FindVideoById(clicked.id)) {
            start = video;
        } else {
            SeriesInfo s{};
            CopyText(s.id, pick.group->id);
            CopyText(s.title, pick.group->title);
            CopyText(s.url, pick.group->url);
            CopyText(s.p2p, pick.group->p2p);
            s.switchMode = pick.group->switchMode;
            s.last = pick.group->last;
            s.total = pick.group->total;
            s.size = pick.group->size;
            start = InsertGroup(s, picked, clickedIndex, true);
            notices_.ShowInfoPage(NumericId(pick.group->id), 0);
            addedFromSearch_ = false;
        }
    } else {
        // A video already listed is started again rather than listed twice.
        start = FindVideoById(clicked.id);
        if (start == nullptr)
            start = InsertTop(NewVideo(CatalogueVideo(clicked)));
        notices_.ShowInfoPage(NumericId(clicked.id), 0);
        addedFromSearch_ = false;
    }
    StartEntry(start);
    SavePlayList();
}

void PlayListStore::AddFromSearch(const SearchPick& pick) {
    if (pick.clicked == nullptr)
        return;
    ShowEverything(1);
    const SearchHitInfo& hit = *pick.clicked;
    PlayListEntry* start = nullptr;
    if (pick.groupText != nullptr) {
        std::vector<PlayItem> picked;
        std::size_t clickedIndex = pick.groupHits.size();
        for (std::size_t i = 0; i < pick.groupHits.size(); ++i) {
            picked.push_back(SearchVideo(*pick.groupHits[i]));
            if (pick.groupHits[i] == pick.clicked)
                clickedIndex = i;
        }
        if (clickedIndex == picked.size())
            picked.push_back(SearchVideo(hit));
        const char* text = pick.groupText;
        PlayListEntry* group = text[0] == '\0' ? nullptr : FindSeries([text](const SeriesInfo& s) {
            return std::strcmp(s.title, text) == 0;
        });
        if (group != nullptr) {
            start = RebuildGroup(group, picked, clickedIndex);
            notices_.ShowInfoPage(0, 2);
        } else if (PlayListEntry* video = FindVideoById(hit.vid)) {
            start = video;
        } else {
            SeriesInfo s{};
            CopyText(s.id, groupIdSource_().c_str());
            CopyGbkText(s.title, text);
            s.last = 1;
            start = InsertGroup(s, picked, clickedIndex, true);
            notices_.ShowInfoPage(0, 2);
        }
    } else {
        start = FindVideoById(hit.vid);
        if (start == nullptr)
            start = InsertTop(NewVideo(SearchVideo(hit)));
    }
    addedFromSearch_ = true;
    StartEntry(start);
    SavePlayList();
}

void PlayListStore::AddPushed(std::unique_ptr<PlayItem> item) {
    if (item == nullptr || item->url[0] == '\0')
        return;  // nothing to play
    if (std::strstr(item->url, "http://") != nullptr) {
        PlayItem play{};
        CopyText(play.title, item->title);
        CopyText(play.url, item->url);
        current_ = play;
        currentStopped_ = false;
        notices_.Play(current_);
        notices_.ShowInfoPage(0, 2);
    } else {
        channel_ = ChannelItem{};
        CopyText(channel_.title, item->title);
        if (std::strstr(item->url, "rtmp://") != nullptr) {
            CopyText(channel_.url, item->url);
            channel_.switchMode = 0;
        } else {
            CopyText(channel_.p2p, item->url);
            channel_.switchMode = 1;
        }
        notices_.PlayChannel(channel_);
    }
    PlayListEntry* entry = FindVideoByUrl(item->url);
    if (entry == nullptr) {
        entry = InsertTop(NewVideo(*item));
        current_ = *item;
        currentStopped_ = false;
    }
    Select(entry);
    MarkPlayed(entry, true);
}

void PlayListStore::AppendVideo(const PlayItem& video) {
    auto e = NewVideo(video);
    e->video->isplay = 1;
    entries_.push_back(std::move(e));
    notices_.ListChanged();
    SavePlayList();
}

void PlayListStore::ReplaceSeries(const char* id, const char* name,
                                  const std::vector<PlayItem>& episodes) {
    const char* groupId = id != nullptr ? id : "";
    if (groupId[0] != '\0') {
        entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                      [groupId](const auto& e) {
                                          return e->IsSeries() &&
                                                 std::strcmp(e->series->id, groupId) == 0;
                                      }),
                       entries_.end());
    }
    SeriesInfo s{};
    CopyText(s.id, groupId);
    CopyGbkText(s.title, name != nullptr ? name : "");
    InsertGroup(s, episodes, episodes.size(), false);
    SavePlayList();
}

// --- Removing ---------------------------------------------------------------

void PlayListStore::RemoveEntry(PlayListEntry* entry) {
    if (entry == nullptr)
        return;
    DeleteEntry(entry);
    notices_.ListChanged();
    SavePlayList();
}

void PlayListStore::ClearPlayList() {
    entries_.clear();
    notices_.ListChanged();
    SavePlayList();
}

// --- Commands ---------------------------------------------------------------

bool PlayListStore::ChangeFilter(int filter) {
    if (filter < 0 || filter > 2)
        return false;
    // The list is read again under the new filter: what could not be saved
    // would be lost, so the filter stays.
    if (!SavePlayList())
        return false;
    filter_ = filter;
    LoadPlayList();
    return true;
}

bool PlayListStore::ChangeOrder(int order) {
    if (order < 0 || order > 2)
        return false;
    order_ = order;
    return true;
}

void PlayListStore::RemoveOrClear(int all) {
    if (all == 1)
        ClearPlayList();
    else if (all == 0)
        RemoveEntry(Find(selected_));
}

bool PlayListStore::OpenLocalFile() {
    std::string path = notices_.ChooseMediaFile();
    return !path.empty() && AddLocalFile(path);
}

bool PlayListStore::HandleMessage(unsigned message, WParam wParam, LParam lParam) {
    const int value = static_cast<int>(static_cast<LParam>(wParam));
    switch (message) {
        case UM_PLAYLIST_FILTER:
            ChangeFilter(value);
            return true;
        case UM_PLAYLIST_ORDER:
            ChangeOrder(value);
            return true;
        case UM_PLAYLIST_OPEN:
            OpenLocalFile();
            return true;
        case UM_PLAYLIST_CLEAR:
            RemoveOrClear(value);
            return true;
        case UM_PLAYLIST_PUSHED:
            AddPushed(std::unique_ptr<PlayItem>(reinterpret_cast<PlayItem*>(wParam)));
            return true;
        case UM_PLAYLIST_ENDED:
            ItemEnded();
            return true;
        case UM_PLAYLIST_NEXT:
            NextEntry(value);
            return true;
        case UM_PLAYLIST_RESUME:
            if (wParam != 0)
                StoreResumePosition(*reinterpret_cast<const PlayItem*>(wParam));
            return true;
        default:
            return false;
    }
}

}  // namespace zavo
