// The page bridge without widgets: the five methods the portal's pages call, the client API
// requests they make through the request queue and the readers of the answers, which ask
// the main window to play and to show the info page and fill the play list.
// The newest call of a kind wins: its tag carries a request number, older answers are
// dropped.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Messages.h"
#include "PlayRecords.h"
#include "RequestQueue.h"
#include "ResponseCache.h"

namespace zavo {

class PagePlayList;

// The request kinds and their two-digit tags.
enum class PageRequest : int {
    VideoInfo = 1,
    VideoList = 2,
    LiveList = 3,
    SeriesGroup = 4,
    ColumnGroup = 5,
    SeriesGroup2 = 6,
};

struct PageBridgeHost {
    WindowHandle notifyWindow = 0;                // the page window, which receives UM_REQUEST_DONE
    std::string apiHost;                          // the client API host ("name[:port]")
    std::string cacheFolder;                      // where the response files go
    std::function<void(const RequestJob&)> push;  // PushRequest by default
    // UM_PLAY and UM_SHOW_INFO_PAGE to the main window, sent: the record is read during the
    // call. kind: 0 channel, 1 video.
    std::function<void(const void* record, int kind)> play;
    std::function<void(std::int32_t id, int kind)> showInfo;
    // UM_USAGE_EVENT (0, 4): one home-page entry click per completed request.
    std::function<void()> usage;
    PagePlayList* playList = nullptr;
};

// UI thread only.
class PageBridge {
public:
    explicit PageBridge(PageBridgeHost host);

    // The bridge methods, with the page's arguments (texts in GBK).
    void CallVod(const std::string& videoId);
    void CallLive(std::uint32_t categoryId, const std::string& channelId);
    void CallTele(const std::string& groupId);
    void CallColumn(const std::string& columnId);
    void CallTeleV2(const std::string& groupId, const std::string& videoId);

    // UM_REQUEST_DONE with the notice's tag text.
    void OnNotice(const char* tag);

    const char* Stamp() const { return stamp_; }
    PageBridgeHost& Host() { return host_; }
    std::string ResponseFile(PageRequest kind) const;
    const PlayItem& PendingVideo() const { return video_; }
    const ChannelItem& PendingChannel() const { return channel_; }
    bool OrderFlag() const { return order_; }

private:
    void Push(PageRequest kind, const std::string& path);
    void ReadVideoInfoAnswer();
    void ReadVideoListAnswer();
    void ReadLiveListAnswer();
    void ReadSeriesAnswer();
    void ReadColumnAnswer();
    void ReadSeries2Answer();
    void PlayEpisode(PlayItem& item, std::int32_t infoId);
    void PlayV2FromKeptList();

    PageBridgeHost host_;
    char stamp_[kStampSize] = {};
    std::array<unsigned, 7> latest_{};  // the newest request number of each kind
    PlayItem video_{};
    ChannelItem channel_{};
    std::int32_t seriesGroupId_ = 0;
    std::int32_t columnId_ = 0;
    std::string fallbackUrl_;
    std::vector<PlayItem> groupEpisodes_;
    std::vector<PlayItem> columnItems_;
    std::int32_t v2GroupId_ = 0;
    std::int32_t v2VideoId_ = 0;
    std::vector<PlayItem> v2Episodes_;
    bool order_ = true;
};

// The id as one path segment: every byte but letters, digits, '-', '_' and '~' as %XX.
std::string EncodePathSegment(const std::string& text);
// The episode number of a list title by the blank-and-"集" rule: "某某剧 第12集" gives "12".
// On characters of the GBK title, never on its bytes.
std::string EpisodeNumberOfTitle(const std::string& titleGbk);

}  // namespace zavo
