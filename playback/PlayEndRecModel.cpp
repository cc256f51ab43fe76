/*
 * Drives the end-of-play panel: it queues requests for recommendation lists and their pictures,
 * and turns pointer input into page turns and play messages. Start prepares the stamp and the
 * general list, then RequestRelated runs for each new video. Completed requests come back through
 * OnRequestDone, where the tag written into the job tells which list or picture arrived. Both
 * lists share one page and one hover value, which therefore have to be reset whenever the shown
 * list is replaced. Methods returning bool to the panel report whether it must repaint.
 */
#include "PlayEndRecModel.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "BoundedCopy.h"
#include "CMorvaneHttp.h"
#include "LiveDocuments.h"
#include "LiveLayout.h"
#include "LiveTexts.h"
#include "MainWindowMessages.h"
#include "TextCoding.h"

namespace zavo {

namespace {

// The first number of a request's tag. The jobs write it with two digits, and OnRequestDone reads
// it back to choose its branch.
constexpr int kTagRelated = 1;
constexpr int kTagPicture = 2;
constexpr int kTagGeneral = 3;
// A GBK character takes at most two bytes: this many units fit the record's title.
constexpr std::size_t kTitleUnitsThatFit = 400;

// A directory or other special file at this path counts as absent.
bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool AllDigits(const char* text) {
    if (*text == '\0')
        return false;
    for (; *text != '\0'; ++text)
        if (*text < '0' || *text > '9')
            return false;
    return true;
}

// Reads the digits at *at (moving past them); false when there are none.
bool ReadNumber(const char*& at, unsigned long long* value) {
    if (*at < '0' || *at > '9')
        return false;
    unsigned long long v = 0;
    for (; *at >= '0' && *at <= '9'; ++at) {
        // Once another digit might overflow, the value stays as it is while the remaining digits
        // are still consumed. An overlong number thus cannot wrap round to a small valid one, and
        // the caller still finds the separator behind it.
        if (v < ULLONG_MAX / 10)
            v = v * 10 + static_cast<unsigned>(*at - '0');
    }
    *value = v;
    return true;
}

// The id as UM_SHOW_INFO_PAGE carries it: its leading number, 0 without one.
WParam NumericId(const char* id) {
    // strtoll sets errno only on failure, so an old ERANGE has to be cleared first. "12ab" gives
    // 12, while "ab", "-5" and an id out of range give 0.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(id, &end, 10);
    if (end == id || errno == ERANGE || v < 0)
        return 0;
    return static_cast<WParam>(v);
}

}  // namespace

// Encoding the slash keeps an id within one path segment: "a/b" becomes "a%2Fb".
std::string PercentEncodePathSegment(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned, so that a byte above 0x7F gives a valid index below: 0xE4 becomes "%E4". A
    // negative char would index outside kHex.
    for (unsigned char c : text) {
        bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '.' || c == '_' || c == '~';
        if (keep) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

PlayEndRecModel::PlayEndRecModel(PlayEndRecPorts ports) : ports_(std::move(ports)) {}

void PlayEndRecModel::Start() {
    // The stamp comes first because the names of both list files are built from it.
    MakeStamp(StampPrecision::Minute, stamp_);
    generalFile_ = ports_.cacheFolder + stamp_ + "EndRec";
    general_.clear();
    shown_ = Shown::General;
    // A cached list can be shown at once. The request below goes out regardless, and its answer
    // replaces the list.
    if (FileExists(generalFile_)) {
        bool parsed = false;
        general_ = Parse(generalFile_, &parsed);
    }
    RequestJob job;
    CopyText(job.verb, "GET");
    CopyText(job.url, ("http://" + ports_.apiHost + "/Client/endRec").c_str());
    CopyText(job.responseFile, generalFile_.c_str());
    std::snprintf(job.tag, sizeof job.tag, "%02d", kTagGeneral);
    job.notifyWindow = ports_.self;
    job.notifyMessage = UM_REQUEST_DONE;
    ports_.push(job);
}

void PlayEndRecModel::RequestRelated(const PlayItem& video) {
    current_ = video;
    ++generation_;  // answers for the videos before are dropped on arrival
    related_.clear();
    ShowList(Shown::General);
    // Stays empty when the id is empty, which makes OnRequestDone refuse any related answer.
    relatedFile_.clear();
    if (current_.id[0] == '\0')
        return;  // nothing to ask for
    // A numeric id keeps its own file; any other shares one, and the
    // generation in the tag tells whose answer it holds.
    relatedFile_ = ports_.cacheFolder + stamp_ + "PlayEndRec" +
                   (AllDigits(current_.id) ? current_.id : "");
    RequestJob job;
    CopyText(job.verb, "GET");
    CopyText(job.url, ("http://" + ports_.apiHost + "/Client/relatedVod/id/" +
                       PercentEncodePathSegment(current_.id))
                          .c_str());
    CopyText(job.responseFile, relatedFile_.c_str());
    // For generation 7 the tag is "01_7". OnRequestDone accepts it only while generation_ is still
    // 7.
    std::snprintf(job.tag, sizeof job.tag, "%02d_%u", kTagRelated,
                  static_cast<unsigned>(generation_));
    job.notifyWindow = ports_.self;
    job.notifyMessage = UM_REQUEST_DONE;
    ports_.push(job);
}

void PlayEndRecModel::RequestPicture(const EndRecItem& item) {
    RequestJob job;
    CopyText(job.verb, "GET");
    CopyText(job.url, item.pic);
    CopyText(job.responseFile, item.picturePath.c_str());
    // The whole path travels in the tag because OnRequestDone matches a picture to its items by
    // path.
    std::snprintf(job.tag, sizeof job.tag, "%02d_%02d_%s", kTagPicture, item.position,
                  item.picturePath.c_str());
    job.notifyWindow = ports_.self;
    job.notifyMessage = UM_REQUEST_DONE;
    ports_.push(job);
}

// Reading a list also loads its pictures, or queues requests for those not usable on disk. *parsed
// tells an unreadable file from a readable list without entries.
std::vector<EndRecItem> PlayEndRecModel::Parse(const std::string& file, bool* parsed) {
    std::vector<EndRecItem> out;
    auto items = ReadRecommendItems(file.c_str());
    *parsed = items.has_value();
    if (!items)
        return out;
    for (RecommendItem& r : *items) {
        // This reference holds only until the next emplace_back, which may move the vector's
        // storage.
        EndRecItem& e = out.emplace_back();
        CopyText(e.id, r.id);
        e.title = std::move(r.title);
        CopyText(e.url, r.url);
        CopyText(e.pic, r.pic);
        e.hot = r.hot;
        e.position = r.position;
        // picturePath stays empty, so no picture notice can match this item.
        if (e.pic[0] == '\0')
            continue;
        e.picturePath = ports_.cacheFolder + CMorvaneHttp::UrlToFileName(e.pic);
        // Without a loader each picture counts as missing and is requested.
        EndRecPicture got = ports_.loadPicture ? ports_.loadPicture(e.picturePath, false)
                                               : EndRecPicture::Missing;
        if (got == EndRecPicture::Loaded)
            continue;
        if (got == EndRecPicture::Undecodable)
            ::unlink(e.picturePath.c_str());  // the queue keeps error pages as well
        RequestPicture(e);
    }
    return out;
}

// Page and hover refer to rows of the shown list, so a switch resets them. When the list is
// already shown, the viewer keeps the page.
void PlayEndRecModel::ShowList(Shown list) {
    if (shown_ == list)
        return;
    shown_ = list;
    page_ = 0;
    hovered_ = kHoverNone;
}

bool PlayEndRecModel::OnRequestDone(const char* tag) {
    if (tag == nullptr)
        return false;
    const char* at = tag;
    unsigned long long kind = 0;
    if (!ReadNumber(at, &kind))
        return false;
    if (kind == kTagRelated) {
        unsigned long long generation = 0;
        // ++at is evaluated only after the underscore has been seen, so it never steps past the
        // end of the tag. Text behind the generation also rejects the notice.
        if (*at != '_' || !ReadNumber(++at, &generation) || *at != '\0' ||
            generation != generation_ || relatedFile_.empty() || !FileExists(relatedFile_))
            return false;  // an answer for an earlier video, or nothing arrived
        bool parsed = false;
        std::vector<EndRecItem> items = Parse(relatedFile_, &parsed);
        if (!parsed || items.empty())
            return false;  // the general list stays shown
        related_ = std::move(items);
        // Set directly rather than through ShowList, which would keep the old page if related
        // videos were already shown.
        shown_ = Shown::Related;
        page_ = 0;
        hovered_ = kHoverNone;
        return true;
    }
    if (kind == kTagGeneral) {
        if (*at != '\0' || generalFile_.empty() || !FileExists(generalFile_))
            return false;
        bool parsed = false;
        std::vector<EndRecItem> items = Parse(generalFile_, &parsed);
        if (!parsed || items.empty())
            return false;  // what is shown stays
        general_ = std::move(items);
        // A general answer later than the related one leaves the related
        // videos shown.
        if (shown_ == Shown::Related)
            return false;
        // The new list may be shorter than the old one, so the old page might no longer exist.
        page_ = 0;
        hovered_ = kHoverNone;
        return true;
    }
    if (kind == kTagPicture) {
        unsigned long long position = 0;
        // The position only has to be present and numeric; the path alone decides which items the
        // picture belongs to.
        if (*at != '_' || !ReadNumber(++at, &position) || *at != '_')
            return false;
        // Everything after the second underscore is the path, so underscores within it do no harm.
        const std::string path = at + 1;
        if (path.empty())
            return false;
        const auto holds = [&path](const std::vector<EndRecItem>& list) {
            return std::any_of(list.begin(), list.end(),
                               [&path](const EndRecItem& e) { return e.picturePath == path; });
        };
        // The picture goes to the items of its path only, so a late one never
        // lands on another video.
        if (!holds(general_) && !holds(related_))
            return false;
        // The file has just been downloaded, so an earlier decoding of the same path must not be
        // reused.
        EndRecPicture got =
            ports_.loadPicture ? ports_.loadPicture(path, true) : EndRecPicture::Missing;
        if (got == EndRecPicture::Undecodable)
            ::unlink(path.c_str());  // fetched again when a list is read next
        // A picture for the hidden list is decoded as well, but needs no repaint.
        return got == EndRecPicture::Loaded && holds(ShownItems());
    }
    return false;
}

const std::vector<EndRecItem>& PlayEndRecModel::ShownItems() const {
    return shown_ == Shown::Related ? related_ : general_;
}

int PlayEndRecModel::PageCount() const {
    // Rounds up: with three rows a page, 7 items give 3 pages, and an empty list gives 0.
    return (ItemCount() + EndRecZones::kRowsPerPage - 1) / EndRecZones::kRowsPerPage;
}

// The pointer refers into the shown list and becomes invalid when that list is replaced.
const EndRecItem* PlayEndRecModel::RowItem(int row) const {
    if (row < 0 || row >= EndRecZones::kRowsPerPage)
        return nullptr;
    const auto& items = ShownItems();
    // Row 1 of page 2 is index 7. The last page may be partly filled, so the index is checked
    // against the size.
    const std::size_t index =
        static_cast<std::size_t>(page_) * EndRecZones::kRowsPerPage + static_cast<std::size_t>(row);
    return index < items.size() ? &items[index] : nullptr;
}

int PlayEndRecModel::RowAt(int x, int y) {
    using Z = EndRecZones;
    if (x < Z::kListLeft || x > Z::kListRight)
        return -1;
    // The rows do not touch: y = 148 still belongs to row 0 and 173 starts row 1, while 160
    // between them hits none.
    for (int r = 0; r < Z::kRowsPerPage; ++r)
        if (y >= Z::kRowTops[r] && y <= Z::kRowBottoms[r])
            return r;
    return -1;
}

void PlayEndRecModel::SetReplaySize(int width, int height) {
    replayWidth_ = width;
    replayHeight_ = height;
}

bool PlayEndRecModel::OverReplay(int x, int y) const {
    using Z = EndRecZones;
    // The right and bottom edges are exclusive. Until SetReplaySize has given a size, the
    // rectangle is empty and nothing hits it.
    return x >= Z::kReplayLeft && x < Z::kReplayLeft + replayWidth_ && y >= Z::kReplayTop &&
           y < Z::kReplayTop + replayHeight_;
}

bool PlayEndRecModel::OverHand(int x, int y) const {
    // RowAt may return -1 here; RowItem answers that with null.
    return OverReplay(x, y) || RowItem(RowAt(x, y)) != nullptr;
}

int PlayEndRecModel::DotsX0() const {
    return DotsOrigin(width_, ItemCount());
}

bool PlayEndRecModel::MoveAt(int x, int y) {
    // Rows use 0 to 2 and the replay button 3, so one number covers every hover state.
    int hover = kHoverNone;
    if (OverReplay(x, y)) {
        hover = kHoverReplay;
    } else {
        int row = RowAt(x, y);
        // An empty row on a partly filled page gets no hover.
        if (RowItem(row) != nullptr)
            hover = row;
    }
    if (hover == hovered_)
        return false;
    hovered_ = hover;
    return true;
}

bool PlayEndRecModel::Leave() {
    if (hovered_ == kHoverNone)
        return false;
    hovered_ = kHoverNone;
    return true;
}

void PlayEndRecModel::PostPlay(const PlayItem& record) {
    // The message carries only a pointer, and the callers' records are locals. The copy in play_
    // outlives the call, until the next play overwrites it.
    play_ = record;
    ports_.post(UM_PLAY, reinterpret_cast<WParam>(&play_), kPlayKindVideo);
}

bool PlayEndRecModel::PressAt(int x, int y) {
    using Z = EndRecZones;
    // The dot band is tested first and ends the press here, whether or not a page turns. It starts
    // at 367, where the list zone stops.
    if (y >= Z::kDotsTop && y <= Z::kDotsBottom) {
        const int x0 = DotsX0();
        // Division truncates towards zero, so without this check a press just left of the dots
        // would count as the first one.
        if (x >= x0) {
            // The gap after a dot belongs to it: 30 pixels from the origin is 30 / 27 = 1, the
            // second page.
            const int dot = (x - x0) / Z::kDotStep;
            if (dot < PageCount() && dot != page_) {
                page_ = dot;
                hovered_ = kHoverNone;
                return true;
            }
        }
        return false;
    }
    if (x >= Z::kListLeft && x <= Z::kListRight && y >= Z::kListTop && y < Z::kListBottom) {
        // Posted for a press anywhere in the list zone, even between rows, as is the usage event
        // below.
        ports_.post(UM_PLAYER_KEYS, 1, 0);
        if (const EndRecItem* e = RowItem(RowAt(x, y))) {
            PlayItem record{};
            CopyText(record.id, e->id);
            // A title that fails to convert is cut to its first 400 units, at most 800 bytes in
            // GBK, and converted again.
            if (!WideToOem(e->title, record.title, sizeof record.title))
                WideToOem(LeadingUnits(e->title, kTitleUnitsThatFit), record.title,
                          sizeof record.title);
            CopyText(record.url, e->url);
            record.switchMode = 0;
            PostPlay(record);
            ports_.post(UM_SHOW_INFO_PAGE, NumericId(e->id), kInfoPageVideo);
        }
        ports_.post(UM_USAGE_EVENT, 0, kUsageClickEndPanel);
        return false;
    }
    if (OverReplay(x, y)) {
        if (current_.url[0] == '\0')
            return false;  // no video was played yet
        // Again from the start, not from where the video was resumed.
        PlayItem record = current_;
        // Only the copy is changed; current_ keeps its resume position.
        record.memorytime = 0;
        PostPlay(record);
        ports_.post(UM_USAGE_EVENT, 0, kUsageClickEndPanel);
    }
    return false;
}

bool PlayEndRecModel::Wheel(int steps) {
    // Without pages the upper bound below would be -1, and std::clamp requires that it not be less
    // than the lower one.
    if (steps == 0 || PageCount() == 0)
        return false;
    // On page 1 a step of 3 gives -2, which is held at page 0.
    const int page = std::clamp(page_ - steps, 0, PageCount() - 1);
    if (page == page_)
        return false;
    page_ = page;
    hovered_ = kHoverNone;
    return true;
}

}  // namespace zavo
