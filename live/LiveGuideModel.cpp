#include "LiveGuideModel.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "BoundedCopy.h"
#include "CMorvaneHttp.h"
#include "LiveLayout.h"
#include "LiveTexts.h"
#include "MainWindowMessages.h"
#include "TextCoding.h"

namespace zavo {

namespace {

constexpr int kTagCategories = 1;
constexpr int kTagChannels = 2;
constexpr int kTagPicture = 3;
constexpr int kRefreshAfterEndSeconds = 5;  // the service has the next bill by then

bool FileStamp(const std::string& path, std::pair<int64_t, int64_t>* out) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    *out = {static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
            static_cast<int64_t>(st.st_size)};
    return true;
}

// Reads "%d_" fields after the kind: the numbers, then the rest as text.
bool SplitTag(const char* tag, int* kind, int* a, int* b, std::string* rest) {
    char* end = nullptr;
    long k = std::strtol(tag, &end, 10);
    if (end == tag)
        return false;
    *kind = static_cast<int>(k);
    if (*end != '_')
        return true;
    const char* at = end + 1;
    long x = std::strtol(at, &end, 10);
    if (end == at)
        return true;
    *a = static_cast<int>(std::clamp(x, -1L, 1L << 20));
    if (*end != '_')
        return true;
    at = end + 1;
    long y = std::strtol(at, &end, 10);
    if (end == at || *end != '_')
        return true;
    *b = static_cast<int>(std::clamp(y, -1L, 1L << 20));
    *rest = end + 1;
    return true;
}

}  // namespace

ShownProgramme ShowProgramme(const GuideChannel& c, int secondsOfDay) {
    ShownProgramme shown{c.nowName, c.nowTime, c.nextName, c.nextTime, -1};
    shown.progress = ProgrammeProgress(c.nowTime, c.nextTime, secondsOfDay).value_or(-1);
    if (shown.progress >= 1.0) {
        shown.nowName = std::move(shown.nextName);
        shown.nowTime = std::move(shown.nextTime);
        shown.nextName.clear();
        shown.nextTime.clear();
        shown.progress = -1;
    }
    return shown;
}

LiveGuideModel::LiveGuideModel(LiveGuidePorts ports) : ports_(std::move(ports)) {}

void LiveGuideModel::Start() {
    RenewStampAndPurge(stamp_);
    current_ = 1;
    RequestCategories();
}

void LiveGuideModel::RequestCategories() {
    RequestJob job;
    CopyText(job.verb, "GET");
    CopyText(job.url, ("http://" + ports_.apiHost + "/client/live").c_str());
    CopyText(job.responseFile, CachePath(stamp_, "LineCategory").c_str());
    std::snprintf(job.tag, sizeof job.tag, "%05d_", kTagCategories);
    job.notifyWindow = ports_.self;
    job.notifyMessage = UM_REQUEST_DONE;
    categoriesAskedMs_ = ports_.clockMs();
    ports_.push(job);
}

void LiveGuideModel::RequestChannels(int category) {
    if (category < 0 || category >= static_cast<int>(tabs_.size()))
        return;
    GuideTab& tab = tabs_[category];
    if (tab.category.url[0] == '\0')
        return;
    RequestJob job;
    CopyText(job.verb, "GET");
    CopyText(job.url, tab.category.url);
    CopyText(job.responseFile,
             (ports_.cacheFolder + "LiveChanDetailInfo_" + std::to_string(category)).c_str());
    std::snprintf(job.tag, sizeof job.tag, "%05d_%d", kTagChannels, category);
    job.notifyWindow = ports_.self;
    job.notifyMessage = UM_REQUEST_DONE;
    tab.requestedMs = ports_.clockMs();
    ports_.push(job);
}

void LiveGuideModel::RequestPicture(int category, int item, const std::string& path) {
    auto pending = pendingPictures_.find(path);
    int64_t now = ports_.clockMs();
    if (pending != pendingPictures_.end() && now - pending->second < kPictureRetryMs)
        return;  // asked already; a failure gives no notice, so it is forgotten later
    const GuideChannel& c = tabs_[category].channels[item];
    RequestJob job;
    CopyText(job.verb, "GET");
    CopyText(job.url, c.pic);
    CopyText(job.responseFile, path.c_str());
    std::snprintf(job.tag, sizeof job.tag, "%05d_%d_%d_%s", kTagPicture, category, item,
                  path.c_str());
    job.notifyWindow = ports_.self;
    job.notifyMessage = UM_REQUEST_DONE;
    pendingPictures_[path] = now;
    ports_.push(job);
}

std::string LiveGuideModel::PicturePath(const char* pic) const {
    return ports_.cacheFolder + CMorvaneHttp::UrlToFileName(pic);
}

bool LiveGuideModel::OnRequestDone(const char* tag) {
    if (tag == nullptr)
        return false;
    int kind = 0, a = -1, b = -1;
    std::string rest;
    if (!SplitTag(tag, &kind, &a, &b, &rest))
        return false;
    if (kind == kTagCategories) {
        auto cats = ReadGuideCategories(CachePath(stamp_, "LineCategory").c_str());
        if (!cats)
            return false;  // an error page or a cut body: keep what is shown
        std::vector<GuideTab> tabs;
        for (GuideCategory& c : *cats) {
            GuideTab& t = tabs.emplace_back();
            t.category = std::move(c);
        }
        // Channels already shown stay while their new documents come.
        for (std::size_t i = 0; i < tabs.size() && i < tabs_.size(); ++i)
            if (std::strcmp(tabs[i].category.url, tabs_[i].category.url) == 0)
                tabs[i].channels = std::move(tabs_[i].channels);
        tabs_ = std::move(tabs);
        readFiles_.clear();
        if (current_ < 0 || current_ >= static_cast<int>(tabs_.size()))
            current_ = tabs_.size() >= 2 ? 1 : 0;
        for (int i = 0; i < static_cast<int>(tabs_.size()); ++i) RequestChannels(i);
        Clamp();
        return true;
    }
    if (kind == kTagChannels) {
        if (a < 0)
            return false;
        readFiles_.erase(a);
        ReadCategory(a);
        return a == current_;
    }
    if (kind == kTagPicture) {
        if (rest.empty())
            return false;
        pendingPictures_.erase(rest);
        // The window drops its image of this path; rows find theirs by path.
        return true;
    }
    return false;
}

void LiveGuideModel::ReadCategory(int i) {
    if (i < 0 || i >= static_cast<int>(tabs_.size()))
        return;
    std::string file = ports_.cacheFolder + "LiveChanDetailInfo_" + std::to_string(i);
    std::pair<int64_t, int64_t> stamp;
    bool exists = FileStamp(file, &stamp);
    auto seen = readFiles_.find(i);
    bool unchanged = exists && seen != readFiles_.end() && seen->second == stamp;
    GuideTab& tab = tabs_[i];
    if (!unchanged && exists) {
        if (auto channels = ReadGuideChannels(file.c_str())) {
            tab.channels = std::move(*channels);
            readFiles_[i] = stamp;
        }
    }
    for (int k = 0; k < static_cast<int>(tab.channels.size()); ++k) {
        const GuideChannel& c = tab.channels[k];
        if (c.pic[0] == '\0')
            continue;
        std::string path = PicturePath(c.pic);
        PictureLoad got = ports_.loadPicture ? ports_.loadPicture(path) : PictureLoad::Missing;
        if (got == PictureLoad::Loaded)
            continue;
        if (got == PictureLoad::Undecodable)
            ::unlink(path.c_str());  // the queue keeps whatever body came, error pages too
        RequestPicture(i, k, path);
    }
    if (i == current_)
        Clamp();
}

const std::vector<GuideChannel>* LiveGuideModel::CurrentChannels() const {
    if (current_ < 0 || current_ >= static_cast<int>(tabs_.size()))
        return nullptr;
    return &tabs_[current_].channels;
}

int LiveGuideModel::ListRange() const {
    const auto* ch = CurrentChannels();
    return ch ? kRowHeight * static_cast<int>(ch->size()) : 0;
}

void LiveGuideModel::Clamp() {
    const auto* ch = CurrentChannels();
    int n = ch ? static_cast<int>(ch->size()) : 0;
    if (selected_ >= n)
        selected_ = n > 0 ? n - 1 : -1;
    if (hovered_ >= n)
        hovered_ = -1;
    double maxScroll = std::max(0, ListRange() - std::max(0, ListPage()));
    listScroll_ = std::clamp(listScroll_, 0.0, maxScroll);
}

void LiveGuideModel::SetViewSize(int width, int height) {
    width_ = width;
    height_ = height;
    Clamp();
}

void LiveGuideModel::SetListScroll(double pixels) {
    listScroll_ = pixels;
    Clamp();
}

bool LiveGuideModel::SelectCategory(int index) {
    if (index < 0 || index >= static_cast<int>(tabs_.size()) || index == current_)
        return false;
    listScroll_ = 0;
    current_ = index;
    selected_ = -1;
    hovered_ = -1;
    Clamp();
    RequestChannels(index);
    return true;
}

bool LiveGuideModel::PressAt(int x, int y) {
    if (y < 1 || y > kStripHeight)
        return false;
    return SelectCategory(TabAt(x, width_, static_cast<int>(tabs_.size()), stripScroll_));
}

bool LiveGuideModel::PlayRow(int row) {
    const auto* ch = CurrentChannels();
    if (ch == nullptr || row < 0 || row >= static_cast<int>(ch->size()))
        return false;
    const GuideChannel& c = (*ch)[row];
    ports_.post(UM_PLAYER_KEYS, 1, 0);
    play_ = ChannelItem{};
    CopyText(play_.id, c.id);
    if (!WideToOem(c.title, play_.title, sizeof play_.title))
        WideToOem(LeadingUnits(c.title, 400), play_.title, sizeof play_.title);
    CopyText(play_.url, c.url);
    CopyText(play_.p2p, c.p2p);
    play_.switchMode = c.switchMode;
    ports_.post(UM_PLAY, reinterpret_cast<WParam>(&play_), kPlayKindChannel);
    ports_.post(UM_USAGE_EVENT, 0, kUsageClickLive);
    return true;
}

bool LiveGuideModel::DoubleClickAt(int x, int y) {
    (void)x;
    if (y <= kListTop || y >= height_ - kBottomBand || CurrentChannels() == nullptr)
        return false;                   // the header, the strip and the bottom band play nothing
    selected_ = RowAt(listScroll_, y);  // a row below the last is only selected
    return PlayRow(selected_);
}

bool LiveGuideModel::MoveAt(int x, int y) {
    int row = -1;
    if (y >= kHoverTop && x >= 0 && x < width_ - kGuideBarWidth) {
        row = RowAt(listScroll_, y);
        const auto* ch = CurrentChannels();
        if (ch == nullptr || row >= static_cast<int>(ch->size()))
            row = -1;
    }
    if (row == hovered_)
        return false;
    hovered_ = row;
    return true;
}

bool LiveGuideModel::Leave() {
    if (hovered_ < 0)
        return false;
    hovered_ = -1;
    return true;
}

void LiveGuideModel::MoveSelection(int delta) {
    const auto* ch = CurrentChannels();
    int n = ch ? static_cast<int>(ch->size()) : 0;
    if (n == 0)
        return;
    int from = selected_ < 0 ? (delta > 0 ? -1 : n) : selected_;
    selected_ = std::clamp(from + delta, 0, n - 1);
    double top = kRowHeight * selected_;
    double page = std::max(kRowHeight, ListPage());
    if (top < listScroll_)
        listScroll_ = top;
    else if (top + kRowHeight > listScroll_ + page)
        listScroll_ = top + kRowHeight - page;
    Clamp();
}

void LiveGuideModel::SelectEdge(bool last) {
    const auto* ch = CurrentChannels();
    if (ch == nullptr || ch->empty())
        return;
    selected_ = -1;
    MoveSelection(last ? static_cast<int>(ch->size()) : 1);
    if (!last) {
        selected_ = 0;
        listScroll_ = 0;
    }
}

bool LiveGuideModel::PlaySelected() {
    return PlayRow(selected_);
}

void LiveGuideModel::Refresh(int secondsOfDay) {
    int64_t now = ports_.clockMs();
    if (tabs_.empty()) {
        if (categoriesAskedMs_ < 0 || now - categoriesAskedMs_ >= kRefreshSpacingMs)
            RequestCategories();
        return;
    }
    const auto* ch = CurrentChannels();
    if (ch == nullptr)
        return;
    GuideTab& tab = tabs_[current_];
    if (tab.requestedMs >= 0 && now - tab.requestedMs < kRefreshSpacingMs)
        return;
    if (ch->empty()) {
        RequestChannels(current_);  // missing channels are asked for while shown
        return;
    }
    for (const GuideChannel& c : *ch) {
        auto progress =
            ProgrammeProgress(c.nowTime, c.nextTime, secondsOfDay - kRefreshAfterEndSeconds);
        if (progress && *progress >= 1.0) {
            RequestChannels(current_);
            return;
        }
    }
}

}  // namespace zavo
