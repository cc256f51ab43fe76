#include "PageBridge.h"

#include <sys/stat.h>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "BoundedCopy.h"
#include "DebugLog.h"
#include "PageDocuments.h"
#include "PagePlayList.h"
#include "RecordText.h"
#include "SystemCodePage.h"

namespace zavo {

namespace {

constexpr std::size_t kMaxIdBytes = kRecordTextSize - 1;  // an id must fit a record's field

const char* FileFormat(PageRequest kind) {
    switch (kind) {
        case PageRequest::VideoInfo:
            return "%s/%sVodXml";
        case PageRequest::VideoList:
            return "%s/%sVodListXml";
        case PageRequest::LiveList:
            return "%s/%sLiveXml";
        case PageRequest::SeriesGroup:
            return "%s/%sVideoGroupListXml";
        case PageRequest::ColumnGroup:
            return "%s/%sColuXml";
        case PageRequest::SeriesGroup2:
            return "%s/%sVideoGroupListXml2";
    }
    return "%s/%s";
}

bool FileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::int32_t IdNumber(const char* text) {
    return static_cast<std::int32_t>(std::strtoul(text, nullptr, 10));
}

// The text before the first `separator` character (the whole text without one).
std::string NameBefore(const char* titleGbk, const QString& separator) {
    const QString title = FromSystemCodePage(titleGbk);
    const int at = title.indexOf(separator);
    return at < 0 ? std::string(titleGbk) : ToSystemCodePage(title.left(at));
}

bool UsableId(const std::string& id) {
    return !id.empty() && id.size() <= kMaxIdBytes;
}

}  // namespace

std::string EncodePathSegment(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string EpisodeNumberOfTitle(const std::string& titleGbk) {
    const QString t = FromSystemCodePage(titleGbk.c_str());
    const int s = t.indexOf(QLatin1Char(' '));
    const int j = t.indexOf(QStringLiteral("集"));
    const int uCount = j - s;
    if (uCount <= 0)
        return {};
    const QString u = t.right(uCount);
    const int d = u.indexOf(QStringLiteral("第"));
    const int b = u.indexOf(QStringLiteral("集"));
    const int vCount = b - d;
    if (vCount <= 0)
        return {};
    QString v = u.right(vCount);
    v.chop(1);
    return ToSystemCodePage(v);
}

PageBridge::PageBridge(PageBridgeHost host) : host_(std::move(host)) {
    MakeStamp(StampPrecision::Minute, stamp_);
    if (!host_.push)
        host_.push = [](const RequestJob& job) { PushRequest(job); };
}

std::string PageBridge::ResponseFile(PageRequest kind) const {
    char name[10240];
    std::snprintf(name, sizeof name, FileFormat(kind), host_.cacheFolder.c_str(), stamp_);
    return name;
}

void PageBridge::Push(PageRequest kind, const std::string& path) {
    const int k = static_cast<int>(kind);
    const unsigned request = ++latest_[static_cast<std::size_t>(k)];
    RequestJob job;
    CopyText(job.verb, "GET");
    CopyText(job.url, ("http://" + host_.apiHost + path).c_str());
    CopyText(job.responseFile, ResponseFile(kind).c_str());
    // The two digits of the kind, then the request number: older answers are dropped.
    std::snprintf(job.tag, sizeof job.tag, "%02d%u", k, request);
    job.notifyWindow = host_.notifyWindow;
    job.notifyMessage = UM_REQUEST_DONE;
    host_.push(job);
}

void PageBridge::CallVod(const std::string& videoId) {
    if (!UsableId(videoId))
        return;
    video_ = PlayItem{};
    Push(PageRequest::VideoInfo, "/Client/videoInfo/get/" + EncodePathSegment(videoId));
}

void PageBridge::CallLive(std::uint32_t categoryId, const std::string& channelId) {
    if (!UsableId(channelId))
        return;
    channel_ = ChannelItem{};
    CopyText(channel_.id, channelId.c_str());
    Push(PageRequest::LiveList, "/Client/liveList/get/" + std::to_string(categoryId));
}

void PageBridge::CallTele(const std::string& groupId) {
    if (!UsableId(groupId))
        return;
    seriesGroupId_ = IdNumber(groupId.c_str());
    Push(PageRequest::SeriesGroup,
         "/Client/videoGroupList/type/tele/get/" + EncodePathSegment(groupId));
}

void PageBridge::CallColumn(const std::string& columnId) {
    if (!UsableId(columnId))
        return;
    columnId_ = IdNumber(columnId.c_str());
    Push(PageRequest::ColumnGroup,
         "/Client/videoGroupList/type/colu/get/" + EncodePathSegment(columnId));
}

void PageBridge::CallTeleV2(const std::string& groupId, const std::string& videoId) {
    const std::int32_t previous = v2GroupId_;
    if (!UsableId(groupId) || !UsableId(videoId))
        return;
    v2GroupId_ = IdNumber(groupId.c_str());
    v2VideoId_ = IdNumber(videoId.c_str());
    if (!v2Episodes_.empty() && previous == v2GroupId_) {
        PlayV2FromKeptList();
        return;
    }
    Push(PageRequest::SeriesGroup2,
         "/Client/videoGroupList/type/tele/get/" + EncodePathSegment(groupId));
}

void PageBridge::OnNotice(const char* tag) {
    if (!tag)
        return;
    if (host_.usage)
        host_.usage();
    int kind = 0;
    unsigned request = 0;
    if (std::sscanf(tag, "%02d%u", &kind, &request) < 1)
        return;
    if (kind < 1 || kind > 6)
        return;  // not a bridge request
    if (request != latest_[static_cast<std::size_t>(kind)]) {
        DebugLog("page: answer %02d #%u dropped, #%u is newer", kind, request,
                 latest_[static_cast<std::size_t>(kind)]);
        return;
    }
    if (!FileExists(ResponseFile(static_cast<PageRequest>(kind))))
        return;
    switch (static_cast<PageRequest>(kind)) {
        case PageRequest::VideoInfo:
            ReadVideoInfoAnswer();
            break;
        case PageRequest::VideoList:
            ReadVideoListAnswer();
            break;
        case PageRequest::LiveList:
            ReadLiveListAnswer();
            break;
        case PageRequest::SeriesGroup:
            ReadSeriesAnswer();
            break;
        case PageRequest::ColumnGroup:
            ReadColumnAnswer();
            break;
        case PageRequest::SeriesGroup2:
            ReadSeries2Answer();
            break;
    }
}

void PageBridge::ReadVideoInfoAnswer() {
    const auto info = ReadVideoInfo(ResponseFile(PageRequest::VideoInfo).c_str());
    if (!info)
        return;
    CopyText(video_.id, info->id);
    CopyGbkText(video_.title, info->title);
    fallbackUrl_ = info->playUrl;
    Push(PageRequest::VideoList, "/Client/videoList/get/" + std::to_string(info->category));
}

void PageBridge::ReadVideoListAnswer() {
    const auto list = ReadPageList(ResponseFile(PageRequest::VideoList).c_str());
    if (!list)
        return;
    bool found = false;
    for (const PlayItem& entry : *list) {
        if (std::strcmp(entry.id, video_.id) == 0) {
            CopyText(video_.url, entry.url);
            CopyText(video_.p2p, entry.p2p);
            video_.switchMode = entry.switchMode;
            video_.last = entry.last;
            found = true;
            break;
        }
    }
    if (!found) {
        // Not in the list: the information's own address, played directly.
        CopyText(video_.url, fallbackUrl_.c_str());
        video_.switchMode = 0;
    }
    if (host_.play)
        host_.play(&video_, 1);
    if (host_.showInfo)
        host_.showInfo(IdNumber(video_.id), 0);
    if (host_.playList) {
        PlayItem entry = video_;
        entry.isplay = 1;
        host_.playList->AddVideo(entry);
        host_.playList->Save();
    }
}

void PageBridge::ReadLiveListAnswer() {
    const auto list = ReadPageList(ResponseFile(PageRequest::LiveList).c_str());
    if (!list)
        return;
    for (const PlayItem& entry : *list) {
        if (std::strcmp(entry.id, channel_.id) != 0)
            continue;
        CopyGbkText(channel_.title, entry.title);
        CopyText(channel_.url, entry.url);
        CopyText(channel_.p2p, entry.p2p);
        channel_.switchMode = entry.switchMode;
        channel_.last = entry.last;
        if (host_.play)
            host_.play(&channel_, 0);
        if (host_.showInfo)
            host_.showInfo(IdNumber(channel_.id), 1);
        return;
    }
}

void PageBridge::PlayEpisode(PlayItem& item, std::int32_t infoId) {
    item.isplay = 1;
    if (host_.play)
        host_.play(&item, 1);
    if (host_.showInfo)
        host_.showInfo(infoId, 0);
}

void PageBridge::ReadSeriesAnswer() {
    auto list = ReadPageList(ResponseFile(PageRequest::SeriesGroup).c_str());
    if (!list)
        return;
    groupEpisodes_ = std::move(*list);
    std::string name;
    if (!groupEpisodes_.empty()) {
        order_ = EpisodeNumberOfTitle(groupEpisodes_.front().title) == "1";
        PlayItem& chosen = order_ ? groupEpisodes_.front() : groupEpisodes_.back();
        PlayEpisode(chosen, IdNumber(chosen.id));
        name = NameBefore(groupEpisodes_.front().title, QStringLiteral(" "));
    }
    if (host_.playList) {
        std::vector<PlayItem> ascending = groupEpisodes_;
        if (!order_)
            std::reverse(ascending.begin(), ascending.end());
        host_.playList->AddSeries(std::to_string(seriesGroupId_), name, ascending);
        host_.playList->Save();
    }
}

void PageBridge::ReadColumnAnswer() {
    auto list = ReadPageList(ResponseFile(PageRequest::ColumnGroup).c_str());
    if (!list)
        return;
    columnItems_ = std::move(*list);
    std::string name;
    if (!columnItems_.empty()) {
        PlayItem& first = columnItems_.front();
        PlayEpisode(first, IdNumber(first.id));
        name = NameBefore(first.title, QStringLiteral("_"));
    }
    if (host_.playList) {
        host_.playList->AddSeries(std::to_string(columnId_), name, columnItems_);
        host_.playList->Save();
    }
}

void PageBridge::ReadSeries2Answer() {
    auto list = ReadPageList(ResponseFile(PageRequest::SeriesGroup2).c_str());
    if (!list)
        return;
    v2Episodes_ = std::move(*list);
    PlayV2FromKeptList();
}

void PageBridge::PlayV2FromKeptList() {
    for (PlayItem& item : v2Episodes_) {
        if (IdNumber(item.id) == v2VideoId_) {
            PlayEpisode(item, v2VideoId_);
            return;
        }
    }
}

}  // namespace zavo
